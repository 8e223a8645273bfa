/*
 * Saves and restores a seller's view as five CRLF-ended fields in a private file, and splits
 * comma- or line-separated text into fields. The writer quotes a field only when the reader's
 * rules would not give it back whole, and always quotes the user id. FieldReader undoes that
 * quoting, and read_gy_ini fills the five fields in the order write_gy_ini writes them.
 */
#include "core/saved_view_file.h"

#include "platform/db/private_files.h"

#include <QFile>
#include <optional>

namespace gavelry::core {

namespace {

// Reads the comma- and line-separated fields of a text in order.
class FieldReader {
public:
    explicit FieldReader(QString text) : text_(std::move(text)) {}

    bool at_end() const { return pos_ >= text_.size(); }

    // nullopt past the end of the text.
    std::optional<QString> next()
    {
        if (at_end())
            return std::nullopt;
        // Leading spaces and tabs are dropped, which is why as_field quotes a text that starts
        // with one.
        while (!at_end() && is_blank(text_[pos_]))
            ++pos_;
        QString field;
        if (!at_end() && text_[pos_] == QLatin1Char('"')) {
            ++pos_;
            // A doubled quote inside stands for one quote.
            while (!at_end() && !is_line_end(text_[pos_])) {
                if (text_[pos_] == QLatin1Char('"')) {
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                field += text_[pos_++];
            }
            // Whatever follows the closing quote, up to the next comma or line end, is discarded:
            // "ab"cd gives ab.
            while (!at_end() && text_[pos_] != QLatin1Char(',') && !is_line_end(text_[pos_]))
                ++pos_;
        } else {
            const qsizetype start = pos_;
            while (!at_end() && text_[pos_] != QLatin1Char(',') && !is_line_end(text_[pos_]))
                ++pos_;
            field = text_.mid(start, pos_ - start);
        }
        // One comma or one line break (CR, LF or CRLF) is consumed, so an empty line between
        // fields reads as an empty field.
        skip_separator();
        return field;
    }

private:
    static bool is_blank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
    static bool is_line_end(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

    void skip_separator()
    {
        if (at_end())
            return;
        if (text_[pos_] == QLatin1Char(',')) {
            ++pos_;
            return;
        }
        if (text_[pos_] == QLatin1Char('\r'))
            ++pos_;
        if (!at_end() && text_[pos_] == QLatin1Char('\n'))
            ++pos_;
    }

    QString text_;
    qsizetype pos_ = 0;
};

}

QString gy_ini_query_line(const QString& select_and_where)
{
    return select_and_where + QStringLiteral(" order by end desc");
}

bool gy_ini_wanted(qint64 seller_record_count, bool free_filter_checked, const QString& auction_type)
{
    // All three must hold: at least one seller record, the free filter unchecked, and the type
    // exactly "Seller", with case counted.
    return seller_record_count > 0 && !free_filter_checked && auction_type == QLatin1String("Seller");
}

namespace {

// Quotes inside are doubled, so a user id holding one reads back whole.
QString quoted(const QString& text)
{
    QString inner = text;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Lines are written as they are, unless the reading rule would not give them
// back: a comma would cut the line and move the rest into the next field.
QString as_field(const QString& text)
{
    // A leading quote is quoted too, since the reader would otherwise take it as an opening quote;
    // for example, ab,c is written "ab,c".
    const bool cut = text.contains(QLatin1Char(',')) || text.startsWith(QLatin1Char(' ')) || text.startsWith(QLatin1Char('\t'))
                     || text.startsWith(QLatin1Char('"'));
    return cut ? quoted(text) : text;
}

}

bool write_gy_ini(const QString& path, const SavedView& view, QString* error)
{
    const QString crlf = QStringLiteral("\r\n");
    // The user id is quoted even when it is plain, and the fifth field also ends in CRLF.
    const QString text = as_field(view.view_type) + crlf + quoted(view.userid) + crlf + as_field(view.status) + crlf
                         + as_field(view.query) + crlf + as_field(view.site) + crlf;
    const QByteArray bytes = text.toUtf8();
    // Private: it names the account. A full disk leaves the earlier file.
    const QString why = db::write_whole_file(path, bytes, db::FileAccess::owner_only);
    // write_whole_file gives a non-empty reason on failure, which is copied only when the caller
    // supplied somewhere to put it.
    if (!why.isEmpty() && error)
        *error = why;
    return why.isEmpty();
}

GyIniRead read_gy_ini(const QString& path)
{
    GyIniRead result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.ini_read_failed = true;
        return result;
    }
    FieldReader reader(QString::fromUtf8(file.readAll()));
    for (QString* field : {&result.view.view_type, &result.view.userid, &result.view.status, &result.view.query,
                           &result.view.site}) {
        auto value = reader.next();
        // A file with fewer than five fields marks the read as failed, and the fields before the
        // gap stay filled.
        if (!value) {
            result.ini_read_failed = true;
            return result;
        }
        *field = std::move(*value);
    }
    return result;
}

QStringList read_text_fields(const QString& text, int count)
{
    FieldReader reader(text);
    QStringList fields;
    // Stops at count fields or at the end of the text, so a short text gives fewer than count.
    while (fields.size() < count) {
        auto value = reader.next();
        if (!value)
            break;
        fields << *value;
    }
    return fields;
}

}
