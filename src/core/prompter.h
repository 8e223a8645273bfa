#pragma once

#include <QString>
#include <optional>

namespace gavelry::core {

enum class PromptIcon { None, Information, Question, Warning, Critical };
// YesNoDefaultNo: Return answers No, for a question whose Yes records something
// that may not have happened, repeats what may already be done, or destroys.
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class PromptAnswer { Ok, Cancel, Yes, No };

// Every message box, question and input box of the program goes through here,
// with its exact text and title. The window shows real boxes; tests script them.
class Prompter {
public:
    virtual ~Prompter() = default;

    virtual PromptAnswer message(PromptIcon icon, const QString& title, const QString& text, PromptButtons buttons) = 0;
    // An input box; nullopt when cancelled.
    virtual std::optional<QString> input(const QString& title, const QString& prompt, const QString& default_text) = 0;

    // A box without a title carries the program's name.
    static QString title_or_default(const QString& title);

    void info(const QString& text, const QString& title = {});
    void warning(const QString& text, const QString& title = {});
    void critical(const QString& text, const QString& title = {});
    bool ask_yes_no(const QString& text, const QString& title = {}, PromptIcon icon = PromptIcon::Question);
    // The same where Return must do the safe thing: No is the default.
    bool ask_yes_no_default_no(const QString& text, const QString& title = {}, PromptIcon icon = PromptIcon::Question);
};

QString icon_name(PromptIcon icon);

}
