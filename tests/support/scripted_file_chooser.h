#pragma once

#include "core/file_chooser.h"

#include <deque>
#include <vector>

namespace gavelry::test {

// Answers the open and save dialogs from a queue (a null QString cancels;
// an empty queue cancels) and records what each dialog was set to.
class ScriptedFileChooser final : public core::FileChooser {
public:
    std::optional<QString> open_file(const core::FileRequest& request) override { return answer(request, false); }
    std::optional<QString> save_file(const core::FileRequest& request) override { return answer(request, true); }

    struct Shown {
        core::FileRequest request;
        bool save;
    };
    std::vector<Shown> shown;
    std::deque<QString> answers;

private:
    std::optional<QString> answer(const core::FileRequest& request, bool save)
    {
        shown.push_back({request, save});
        if (answers.empty())
            return std::nullopt;
        const QString a = answers.front();
        answers.pop_front();
        if (a.isNull())
            return std::nullopt;
        return a;
    }
};

}
