#pragma once

#include <QString>

namespace gavelry::core {

// The status bar's two panels that the program's rules write to: the first
// carries every progress and result text, the last the view total.
class StatusBar {
public:
    virtual ~StatusBar() = default;
    virtual void show_status(const QString& text) = 0;
    virtual QString status() const = 0;
    virtual void show_total(const QString& text) = 0;
    virtual QString total() const = 0;
};

// Keeps the texts; used before the window exists and by tests.
class MemoryStatusBar final : public StatusBar {
public:
    void show_status(const QString& text) override { status_ = text; }
    QString status() const override { return status_; }
    void show_total(const QString& text) override { total_ = text; }
    QString total() const override { return total_; }

private:
    QString status_;
    QString total_;
};

}
