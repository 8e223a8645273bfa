#pragma once

#include <QString>
#include <optional>

namespace gavelry::core {

// What a file dialog is set to before it is shown. The filter is Qt's form:
// "Image Files (*.jpg *.gif)".
struct FileRequest {
    QString title;
    QString filter;
    // Starting folder, or a file whose folder is taken; empty: as last used.
    QString folder;
    QString file_name;
};

// The program's open and save dialogs. The window shows real ones; tests
// script the answers. nullopt: the user cancelled. A save dialog does not ask
// about replacing a file: the command that asked for the name does.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual std::optional<QString> open_file(const FileRequest& request) = 0;
    virtual std::optional<QString> save_file(const FileRequest& request) = 0;
};

}
