/*
 * Builds and queries a report's layout: paper sizes in twips for each paper and orientation, the
 * locale's default paper, sections and controls held in deques and found by name without regard to
 * case, and snapshots of what a run changed. state() numbers every control by its place, section
 * after section, and records the section values, the controls that differ from an earlier
 * snapshot, and each hook's saved value. restore() checks that the counts match, then writes all
 * of these back in the same order. installed_family maps three common font families to their
 * Liberation twins.
 */
#include "platform/report/report_layout.h"

#include <QSizeF>
#include <stdexcept>

namespace gavelry::report {

namespace {
// Portrait width and height: US Letter, A4 (210 x 297 mm) and the DL envelope (110 x 220 mm).
QSizeF portrait_size(PaperSize paper)
{
    // Letter leaves the switch and takes the size after it: 8.5 x 11 inches at 1440 twips each, so
    // 12240 x 15840.
    switch (paper) {
    case PaperSize::A4:
        return {11906, 16838};
    case PaperSize::EnvelopeDL:
        return {6236, 12472};
    case PaperSize::Letter:
        break;
    }
    return {12240, 15840};
}
}

PaperSize regional_paper(const QLocale& locale)
{
    // A locale measuring in the US imperial system gets Letter without its territory being looked
    // at.
    if (locale.measurementSystem() == QLocale::ImperialUSSystem)
        return PaperSize::Letter;
    // Metric countries that print on Letter all the same (as their C
    // libraries' paper settings have it); Britain is imperial and on A4.
    constexpr QLocale::Territory letter[] = {
        QLocale::Canada,     QLocale::Mexico,    QLocale::Philippines, QLocale::Chile,      QLocale::Colombia,
        QLocale::Venezuela,  QLocale::CostaRica, QLocale::Guatemala,   QLocale::Panama,     QLocale::PuertoRico,
        QLocale::ElSalvador, QLocale::Nicaragua, QLocale::DominicanRepublic,
    };
    for (QLocale::Territory t : letter)
        if (locale.territory() == t)
            return PaperSize::Letter;
    // Any other territory, an unset one included, gets A4.
    return PaperSize::A4;
}

Twips PageSetup::paper_width() const
{
    const QSizeF s = portrait_size(paper);
    // Landscape swaps the portrait sides: A4 turns 16838 wide and 11906 high.
    return orientation == Orientation::Landscape ? s.height() : s.width();
}

Twips PageSetup::paper_height() const
{
    const QSizeF s = portrait_size(paper);
    return orientation == Orientation::Landscape ? s.width() : s.height();
}

Twips PageSetup::printable_width() const
{
    // With the default one-inch margins on Letter portrait this is 12240 - 1440 - 1440 = 10800;
    // wide margins can make it negative, which leaves_room() rejects.
    return paper_width() - left_margin - right_margin;
}

bool PageSetup::leaves_room() const
{
    const bool none_negative = left_margin >= 0 && right_margin >= 0 && top_margin >= 0 && bottom_margin >= 0;
    // Doubling avoids a division. On Letter portrait with one-inch margins, 2 * 10800 = 21600 >=
    // 12240 and 2 * (15840 - 2880) = 25920 >= 15840, so it holds. Side margins of 3500 leave 5240
    // twips, and 10480 < 12240 fails.
    return none_negative && 2 * printable_width() >= paper_width() && 2 * (paper_height() - top_margin - bottom_margin) >= paper_height();
}

void Report::set_locale(const QLocale& l)
{
    locale = l;
    // A layout with its own paper, such as an envelope, keeps that paper; the locale is still
    // taken.
    if (!page.paper_fixed)
        page.paper = regional_paper(l);
}

Section& Report::add_section(SectionKind kind, const QString& name, Twips height)
{
    Section s;
    s.kind = kind;
    s.name = name;
    s.height = height;
    // A deque keeps the earlier sections where they are when one is appended, so the returned
    // reference stays good after later adds.
    sections_.push_back(std::move(s));
    return sections_.back();
}

Section& Report::add_group_header(const QString& name, const QString& column, Twips height)
{
    Section& s = add_section(SectionKind::GroupHeader, name, height);
    s.group_column = column;
    return s;
}

Section& Report::add_group_footer(const QString& name, const QString& header, Twips height)
{
    Section& s = add_section(SectionKind::GroupFooter, name, height);
    s.group_header = header;
    return s;
}

// The first match wins: of two sections whose names differ only in case, the earlier one is
// returned.
Section& Report::section(const QString& name)
{
    for (Section& s : sections_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    throw std::invalid_argument("no section named " + name.toStdString());
}

// Searches section by section in layout order and returns the first control whose name matches;
// null, not an exception, when none does.
Control* Report::find_control(const QString& name)
{
    for (Section& s : sections_)
        for (Control& c : s.controls)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
    return nullptr;
}

Control& Report::control(const QString& name)
{
    if (Control* c = find_control(name))
        return *c;
    throw std::invalid_argument("no control named " + name.toStdString());
}

namespace {
bool same_font(const Font& a, const Font& b)
{
    return a.family == b.family && a.points == b.points && a.bold == b.bold && a.italic == b.italic;
}

// Whether a run (its hooks, its binding) left the two alike.
bool same_control(const Control& a, const Control& b)
{
    // The value's type is compared as well, since QVariant equality holds across numeric types (1
    // and 1.0), and those print differently.
    return a.value == b.value && a.value.metaType() == b.value.metaType() && a.written_text == b.written_text && a.text == b.text &&
           a.visible == b.visible && a.fore_color == b.fore_color && a.back_color == b.back_color && same_font(a.font, b.font) &&
           a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height && a.format == b.format &&
           a.align == b.align && a.border == b.border && a.can_grow == b.can_grow && a.kind == b.kind && a.binding == b.binding &&
           a.money == b.money && a.date == b.date && a.summary == b.summary && a.summary_group == b.summary_group && a.name == b.name;
}
}

ReportState Report::state(const ReportState* before) const
{
    ReportState out;
    out.sections.reserve(sections_.size());
    // Without an earlier state the iterator is default-constructed, and every use below checks
    // that before is non-null first.
    auto earlier = before ? before->controls.begin() : decltype(before->controls.begin())();
    size_t place = 0;
    for (const Section& s : sections_) {
        out.sections.push_back({s.visible, s.height, s.back_color});
        for (const Control& c : s.controls) {
            // The earlier state's controls are in place order, so one iterator walks along with
            // them. A control is left out only when the earlier state holds an equal control at
            // this same place. For example, with earlier entries at places 0 and 3, an unchanged
            // control at place 3 is not stored.
            const bool same = before && earlier != before->controls.end() && earlier->first == place && same_control(earlier->second, c);
            if (!same)
                out.controls.emplace_back(place, c);
            // The iterator moves past this place whether or not the control matched, so it stays
            // in step for the next one.
            if (before && earlier != before->controls.end() && earlier->first == place)
                ++earlier;
            ++place;
        }
    }
    // The total lets restore() refuse a state from a layout with another number of controls, even
    // when only changed controls were stored.
    out.control_count = place;
    for (const HookState& h : hook_states_)
        out.hooks.push_back(h.save());
    return out;
}

void Report::restore(const ReportState& state)
{
    // The flat list gives each control its place in the same section-then-control order that
    // state() numbered them in.
    std::vector<Control*> controls;
    for (Section& s : sections_)
        for (Control& c : s.controls)
            controls.push_back(&c);
    // A state whose counts of sections, hooks or controls differ is refused before anything
    // changes.
    if (state.sections.size() != sections_.size() || state.hooks.size() != hook_states_.size() || state.control_count != controls.size())
        throw std::logic_error("a report state taken from another layout");
    for (size_t i = 0; i < sections_.size(); ++i) {
        Section& s = sections_[i];
        const ReportState::SectionValues& saved = state.sections[i];
        s.visible = saved.visible;
        s.height = saved.height;
        s.back_color = saved.back_color;
    }
    // Assigned in place: the run holds the controls by address.
    for (const auto& [place, c] : state.controls)
        *controls.at(place) = c;
    // Hooks are paired by the order in which hook_state() registered them, so the instance must
    // create its hook states in the same order.
    for (size_t i = 0; i < hook_states_.size(); ++i)
        hook_states_[i].restore(state.hooks[i]);
}

QString installed_family(const QString& family)
{
    // Matching ignores case; any other family comes back as given.
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (family.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (family.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    return family;
}

}
