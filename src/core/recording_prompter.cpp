/*
 * Lets unattended runs log and script the program's boxes. The constructor loads an answers file
 * into a queue of lines. message and input log each box, then take the head of that queue.
 * next_window_answer takes a run of lines meant for other windows from the same queue, so the
 * answers file must follow the order in which the program asks. Once the queue is empty, every
 * call goes to the inner prompter.
 */
#include "core/recording_prompter.h"

#include <QFile>
#include <QTextStream>

namespace gavelry::core {

RecordingPrompter::RecordingPrompter(Prompter& inner, QString log_path, QString answers_path)
    : inner_(inner), log_path_(std::move(log_path))
{
    if (answers_path.isEmpty())
        return;
    QFile f(answers_path);
    // A file that cannot be opened leaves the queue empty, so every box falls through to the real
    // prompter.
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd())
            answers_.append(in.readLine());
    }
}

std::unique_ptr<RecordingPrompter> RecordingPrompter::from_environment(Prompter& inner)
{
    const QString log = qEnvironmentVariable("GAVELRY_PROMPT_LOG");
    const QString answers = qEnvironmentVariable("GAVELRY_PROMPT_ANSWERS");
    if (log.isEmpty() && answers.isEmpty())
        return nullptr;
    return std::make_unique<RecordingPrompter>(inner, log, answers);
}

void RecordingPrompter::log(const QString& icon, const QString& title, const QString& text)
{
    if (log_path_.isEmpty())
        return;
    QFile f(log_path_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QString line = icon + QLatin1Char('|') + title + QLatin1Char('|') + text;
    // CRLF is replaced first, so it becomes one \n rather than two; after the three replacements
    // each box takes exactly one log line.
    line.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    line.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    line.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    f.write(line.toUtf8() + '\n');
}

std::optional<QString> RecordingPrompter::next_answer()
{
    if (answers_.isEmpty())
        return std::nullopt;
    return answers_.takeFirst();
}

std::optional<RecordingPrompter::WindowAnswer> RecordingPrompter::next_window_answer()
{
    const QLatin1String wait("Wait ");
    // For example, the lines "Wait done.flag", "Type:abc", "Submit", "Yes" give wait_for
    // "done.flag", typed ["abc"] and answer "Submit", and remove three lines, leaving "Yes" for
    // the next box.
    const bool waits = !answers_.isEmpty() && answers_.first().startsWith(wait);
    qsizetype next = waits ? 1 : 0;
    WindowAnswer answer;
    if (waits)
        answer.wait_for = answers_.first().mid(wait.size());
    while (next < answers_.size() && answers_.at(next).startsWith(QLatin1String("Type:")))
        answer.typed << answers_.at(next++).mid(5);
    if (next < answers_.size()) {
        const QString a = answers_.at(next);
        const QString word = a.trimmed();
        if (word == QLatin1String("Escape") || word == QLatin1String("Close") || word == QLatin1String("Submit")) {
            answer.answer = word;
            ++next;
        } else if (a.startsWith(QLatin1String("Type "))) {
            answer.answer = a;
            ++next;
        }
    }
    // A lone Wait line, with no Type: line or window word after it, gives nothing and stays
    // queued.
    if (answer.answer.isEmpty() && answer.typed.isEmpty())
        return std::nullopt;
    answers_.remove(0, next);
    return answer;
}

PromptAnswer RecordingPrompter::message(PromptIcon icon, const QString& title, const QString& text, PromptButtons buttons)
{
    log(icon_name(icon), title, text);
    if (const auto a = next_answer()) {
        const QString w = a->trimmed().toLower();
        if (w == QLatin1String("yes"))
            return PromptAnswer::Yes;
        if (w == QLatin1String("no"))
            return PromptAnswer::No;
        if (w == QLatin1String("cancel"))
            return PromptAnswer::Cancel;
        // Any other answer line presses the default button: No for YesNoDefaultNo, Yes for the
        // other yes/no sets, and Ok otherwise, OkCancel included.
        if (buttons == PromptButtons::YesNoDefaultNo)
            return PromptAnswer::No;
        return buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoCancel ? PromptAnswer::Yes : PromptAnswer::Ok;
    }
    return inner_.message(icon, title, text, buttons);
}

std::optional<QString> RecordingPrompter::input(const QString& title, const QString& prompt, const QString& default_text)
{
    log(QStringLiteral("input"), title, prompt);
    if (const auto a = next_answer()) {
        // Only "Cancel" cancels, with surrounding blanks ignored and case kept; any other line is
        // returned untrimmed as the typed text.
        if (a->trimmed() == QLatin1String("Cancel"))
            return std::nullopt;
        return *a;
    }
    return inner_.input(title, prompt, default_text);
}

}
