/*
 * Gives Prompter's box helpers their shared behaviour. Each helper fills in a default title and
 * passes a fixed icon and button set to the virtual message, so an implementation only has to
 * supply message and input. icon_name turns an icon into the lower-case word that a log line
 * carries.
 */
#include "core/prompter.h"

namespace gavelry::core {

QString Prompter::title_or_default(const QString& title)
{
    return title.isEmpty() ? QStringLiteral("Gavelry") : title;
}

void Prompter::info(const QString& text, const QString& title)
{
    message(PromptIcon::Information, title_or_default(title), text, PromptButtons::Ok);
}

void Prompter::warning(const QString& text, const QString& title)
{
    message(PromptIcon::Warning, title_or_default(title), text, PromptButtons::Ok);
}

void Prompter::critical(const QString& text, const QString& title)
{
    message(PromptIcon::Critical, title_or_default(title), text, PromptButtons::Ok);
}

bool Prompter::ask_yes_no(const QString& text, const QString& title, PromptIcon icon)
{
    // Only a Yes answer gives true; No, Cancel or Ok from the implementation all count as false.
    return message(icon, title_or_default(title), text, PromptButtons::YesNo) == PromptAnswer::Yes;
}

bool Prompter::ask_yes_no_default_no(const QString& text, const QString& title, PromptIcon icon)
{
    return message(icon, title_or_default(title), text, PromptButtons::YesNoDefaultNo) == PromptAnswer::Yes;
}

QString icon_name(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::None: return QStringLiteral("none");
    case PromptIcon::Information: return QStringLiteral("information");
    case PromptIcon::Question: return QStringLiteral("question");
    case PromptIcon::Warning: return QStringLiteral("warning");
    case PromptIcon::Critical: return QStringLiteral("critical");
    }
    // Reached only for a value that matches no enumerator, and gives the empty word.
    return {};
}

}
