#include "lister/categories/category_file.h"

#include "core/setting_values.h"
#include "platform/cause/cause_words.h"

#include <QFile>
#include <pugixml.hpp>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

namespace gavelry::lister {

namespace {

// Every element of this name, in document order, and which of them stand
// inside another.
class ElementCollector final : public pugi::xml_tree_walker {
public:
    explicit ElementCollector(const char* name) : name_(name) {}
    bool for_each(pugi::xml_node& node) override
    {
        while (!open_depths_.empty() && open_depths_.back() >= depth())
            open_depths_.pop_back();
        if (node.type() == pugi::node_element && std::strcmp(node.name(), name_) == 0) {
            found.push_back(node);
            nested.push_back(!open_depths_.empty());
            open_depths_.push_back(depth());
        }
        return true;
    }
    std::vector<pugi::xml_node> found;
    std::vector<bool> nested;

private:
    const char* name_;
    std::vector<int> open_depths_;
};

std::vector<pugi::xml_node> elements_named(pugi::xml_document& doc, const char* name)
{
    ElementCollector collector(name);
    doc.traverse(collector);
    return std::move(collector.found);
}

// A node's text as a DOM's text property gives it: all text below it
// (walked without recursion, so deep nesting can't exhaust the stack).
class TextCollector final : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node& node) override
    {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            text += node.value();
        return true;
    }
    QByteArray text;
};

QString text_content(const pugi::xml_node& node)
{
    if (!node)
        return QString();
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        return QString::fromUtf8(node.value());
    TextCollector collector;
    pugi::xml_node walked = node;
    walked.traverse(collector);
    return QString::fromUtf8(collector.text);
}

std::optional<qint64> whole_number(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QString quoted(const QString& text)
{
    // Long or multi-line texts would swamp the message box.
    QString shown = text.simplified();
    if (shown.size() > 40)
        shown = shown.left(40) + QStringLiteral("...");
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

struct RawValues {
    QString id, level, name, parent, leaf;
    bool has_parent = true;
    bool has_leaf = true;
};

// By name: eBay's current order puts other children (BestOfferEnabled,
// AutoPayEnabled ...) before the id.
std::optional<QString> by_name(const pugi::xml_node& category, RawValues& v)
{
    const pugi::xml_node level = category.child("CategoryLevel");
    const pugi::xml_node name = category.child("CategoryName");
    if (!level)
        return QStringLiteral("it has no CategoryLevel");
    if (!name)
        return QStringLiteral("it has no CategoryName");
    v.id = text_content(category.child("CategoryID"));
    v.level = text_content(level);
    v.name = text_content(name);
    const pugi::xml_node parent = category.child("CategoryParentID");
    v.has_parent = bool(parent);
    v.parent = text_content(parent);
    const pugi::xml_node leaf = category.child("LeafCategory");
    v.has_leaf = bool(leaf);
    v.leaf = text_content(leaf);
    return std::nullopt;
}

// By position, as the older files were laid out: id, level, name, parent,
// two unread, leaf; after a leading AutoPayEnabled.
std::optional<QString> by_position(const pugi::xml_node& category, RawValues& v)
{
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node child : category.children())
        children.push_back(child);
    const std::size_t offset = !children.empty() && std::strcmp(children.front().name(), "AutoPayEnabled") == 0 ? 1 : 0;
    if (children.size() < offset + 7)
        return QStringLiteral("it has %1 child elements and no CategoryID, %2 are needed").arg(children.size()).arg(offset + 7);
    v.id = text_content(children[offset]);
    v.level = text_content(children[offset + 1]);
    v.name = text_content(children[offset + 2]);
    v.parent = text_content(children[offset + 3]);
    v.leaf = text_content(children[offset + 6]);
    return std::nullopt;
}

std::optional<QString> check_category(const pugi::xml_node& category, CategoryEntry& entry)
{
    RawValues v;
    if (auto problem = category.child("CategoryID") ? by_name(category, v) : by_position(category, v))
        return problem;
    const auto id = whole_number(v.id);
    if (!id)
        return QStringLiteral("the category id %1 is not a whole number").arg(quoted(v.id));
    const auto level = whole_number(v.level);
    if (!level)
        return QStringLiteral("the level %1 is not a whole number").arg(quoted(v.level));
    entry.id = *id;
    entry.level = *level;
    entry.name = v.name;
    if (v.has_parent && !(v.parent.trimmed().isEmpty() && *level == 1)) {
        const auto parent = whole_number(v.parent);
        if (!parent)
            return QStringLiteral("the parent id %1 is not a whole number").arg(quoted(v.parent));
        entry.parent = *parent;
    } else if (*level != 1) {
        return QStringLiteral("it has no CategoryParentID");
    }
    entry.leaf = v.has_leaf ? v.leaf : QString();
    return std::nullopt;
}

// The Category elements that begin before the byte at offset.
qint64 categories_begun(const char* data, std::size_t size, std::ptrdiff_t offset)
{
    static const char tag[] = "<Category";
    const std::size_t end = std::min<std::size_t>(size, offset < 0 ? 0 : std::size_t(offset));
    qint64 count = 0;
    for (std::size_t i = 0; i + sizeof tag - 1 < end; ++i) {
        if (std::memcmp(data + i, tag, sizeof tag - 1) != 0)
            continue;
        const char after = data[i + sizeof tag - 1];
        if (after == '>' || after == '/' || after == ' ' || after == '\t' || after == '\r' || after == '\n')
            ++count;
    }
    return count;
}

std::optional<QByteArray> file_bytes(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        // The operating system's own words stay out of the box.
        error = cause::of_read_error(errno);
        return std::nullopt;
    }
    return file.readAll();
}

}

namespace {

// eBay's refusal saved in place of the categories (a download that eBay
// answered with its error): its code and words, as a reason; none without one.
std::optional<QString> ebay_refusal_in(const pugi::xml_document& doc)
{
    const pugi::xml_node errors =
        doc.find_node([](pugi::xml_node n) { return n.type() == pugi::node_element && std::string_view(n.name()) == "Errors"; });
    if (!errors)
        return std::nullopt;
    // The older replies hold an Error element; the Trading replies their parts directly.
    const pugi::xml_node error = errors.child("Error") ? errors.child("Error") : errors;
    QString code = QString::fromUtf8(error.child_value("Code")).trimmed();
    if (code.isEmpty())
        code = QString::fromUtf8(error.child_value("ErrorCode")).trimmed();
    QString message = QString::fromUtf8(error.child_value("LongMessage")).simplified();
    if (message.isEmpty())
        message = QString::fromUtf8(error.child_value("ShortMessage")).simplified();
    while (message.endsWith(u'.'))
        message.chop(1);
    QString reason = QStringLiteral("it holds eBay's refusal, not categories: ") +
                     (code.isEmpty() ? QStringLiteral("eBay refused the call.") : QStringLiteral("Error %1, eBay refused the call.").arg(code));
    if (!message.isEmpty())
        reason += QLatin1Char(' ') + message;
    else
        reason.chop(1);
    return reason;
}

}

CategoryFileContent parse_category_file(const char* data, std::size_t size)
{
    CategoryFileContent content;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(data, size);
    // An empty file (a download that never came) is as good as none.
    if (parsed.status == pugi::status_no_document_element)
        return content;
    if (!parsed) {
        content.state = CategoryFileContent::State::Refused;
        content.problem.element = std::max<qint64>(1, categories_begun(data, size, parsed.offset));
        // Where it broke is the element named; the parser's own words stay out.
        content.problem.reason = cause::file_not_whole_xml();
        return content;
    }
    ElementCollector categories("Category");
    doc.traverse(categories);
    if (categories.found.empty()) {
        // A file that holds eBay's refusal is there: it is no missing download.
        if (auto refusal = ebay_refusal_in(doc)) {
            content.state = CategoryFileContent::State::Refused;
            content.problem = {0, std::move(*refusal)};
        }
        return content;
    }
    content.entries.reserve(categories.found.size());
    qint64 number = 0;
    for (const pugi::xml_node& category : categories.found) {
        CategoryEntry entry;
        // A category inside another would also be read as part of its name:
        // each level of such nesting adds the whole rest of the file again.
        auto problem = categories.nested[std::size_t(number)]
                           ? std::optional<QString>(QStringLiteral("it stands inside another Category element"))
                           : check_category(category, entry);
        ++number;
        if (problem) {
            content.state = CategoryFileContent::State::Refused;
            content.problem = {number, *problem};
            content.entries.clear();
            return content;
        }
        content.entries.push_back(std::move(entry));
    }
    content.state = CategoryFileContent::State::Read;
    return content;
}

CategoryFileContent read_category_file(const QString& path)
{
    QString error;
    const auto bytes = file_bytes(path, error);
    if (!bytes) {
        CategoryFileContent content;
        if (!error.isEmpty()) {
            content.state = CategoryFileContent::State::Refused;
            content.problem.reason = error;
        }
        return content;
    }
    return parse_category_file(bytes->constData(), std::size_t(bytes->size()));
}

CategoryUpdateDate parse_update_date(const char* data, std::size_t size, const char* element_name, const QLocale& locale)
{
    CategoryUpdateDate result;
    pugi::xml_document doc;
    if (!doc.load_buffer(data, size))
        return result;
    qint64 number = 0;
    for (const pugi::xml_node& element : elements_named(doc, element_name)) {
        ++number;
        pugi::xml_node second = element.first_child();
        if (second)
            second = second.next_sibling();
        const QString text = second ? text_content(second).trimmed() : QString();
        // eBay writes ISO times with milliseconds and a zone; older files the regional form.
        // The clock time is kept as written.
        QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!date.isValid()) {
            if (const auto regional = core::parse_setting_date_time(text, locale))
                date = *regional;
        }
        if (!date.isValid()) {
            result.date.reset();
            result.problem = CategoryFileProblem{
                number, second ? QStringLiteral("the update date %1 is not a date").arg(quoted(text))
                               : QStringLiteral("it has no second child with the update date")};
            return result;
        }
        result.date = date;
    }
    return result;
}

CategoryUpdateDate read_update_date(const QString& path, const char* element_name, const QLocale& locale)
{
    QString error;
    const auto bytes = file_bytes(path, error);
    if (!bytes)
        return {};
    return parse_update_date(bytes->constData(), std::size_t(bytes->size()), element_name, locale);
}

}
