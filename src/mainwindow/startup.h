#pragma once

#include <QDialog>
#include <QLocale>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace gavelry::mainwindow {

// The program's version, shown as "Version " and the number in the
// locale's decimal form.
inline constexpr double program_version = 5.5;

// The small form that serves twice: the splash at start (it opens the main
// window, then closes itself) and the About box (OK button and disclaimer
// shown). Which role it plays is told by whether ok_button is shown.
class startup : public QDialog {
    Q_OBJECT
public:
    explicit startup(const QLocale& locale, QWidget* parent = nullptr);

    // Splash role: what opens the main window (its load and first activation).
    void set_open_main(std::function<void()> open_main) { open_main_ = std::move(open_main); }
    // Turns the form into the About box: OK and the disclaimer shown, caption "About Gavelry".
    void make_about_box();

    // Form_Activate: refreshes the texts; in the splash role it opens the
    // main window and closes the form.
    void Form_Activate();

    QString version_text() const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool about_role() const;

    QLocale locale_;
    QLabel* status_lbl = nullptr;
    QLabel* Version_lbl = nullptr;
    QPlainTextEdit* legal_stuff_txt = nullptr;
    QPushButton* ok_button = nullptr;
    QLabel* licenct_txt = nullptr;
    QLabel* Image1 = nullptr;
    std::function<void()> open_main_;
    bool activating_ = false;
    bool main_opened_ = false;
};

}
