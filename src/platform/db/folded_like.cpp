#include "platform/db/folded_like.h"

#include <sqlite3.h>
#include <unicode/uchar.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace gavelry::db {

namespace {

constexpr char32_t replacement = 0xFFFD;

// Simple case folding, one code point for one, as ICU gives it; A-Z without
// the call, since most titles are plain ASCII.
char32_t folded(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    return char32_t(u_foldCase(UChar32(c), U_FOLD_CASE_DEFAULT));
}

// The next code point of UTF-8 text; an ill-formed sequence reads as U+FFFD,
// one for each byte, the same every time.
char32_t next_code_point(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char lead = *p++;
    if (lead < 0x80)
        return lead;
    int more = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        more = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        c = lead & 0x07;
    } else {
        return replacement;
    }
    if (end - p < more)
        return replacement;
    for (int i = 0; i < more; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return replacement;
        c = (c << 6) | (p[i] & 0x3F);
    }
    // An overlong form ("\" in two bytes) is no letter: it would escape in a pattern.
    constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (c < least[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return replacement;
    p += more;
    return c;
}

enum class Step : std::uint8_t { letter, any_one, any_run };

struct Token {
    Step step;
    char32_t letter;
};

// The pattern, folded once for the whole statement.
struct Pattern {
    std::vector<Token> tokens;
    bool ascii = true; // no letter outside ASCII, which no ASCII text holds folded
};

Pattern compiled(const unsigned char* p, const unsigned char* end)
{
    Pattern out;
    while (p < end) {
        char32_t c = next_code_point(p, end);
        if (c == '\\' && p < end) {
            out.tokens.push_back({Step::letter, folded(next_code_point(p, end))});
        } else if (c == '%') {
            if (out.tokens.empty() || out.tokens.back().step != Step::any_run)
                out.tokens.push_back({Step::any_run, 0});
        } else if (c == '_') {
            out.tokens.push_back({Step::any_one, 0});
        } else {
            out.tokens.push_back({Step::letter, folded(c)});
        }
    }
    for (const Token& t : out.tokens)
        if (t.step == Step::letter && t.letter >= 0x80)
            out.ascii = false;
    return out;
}

// Matching with one place to go back to, the last "%" met: each later "%"
// only needs the earliest place that still matches, so no deeper search.
// `at(t)` is the text's t-th letter, folded.
template <class Letters>
bool matches(const std::vector<Token>& tokens, size_t n, const Letters& at)
{
    const size_t m = tokens.size();
    size_t t = 0;
    size_t k = 0;
    size_t run = SIZE_MAX;
    size_t resume = 0;
    // After a "%": straight to the next place the letter after it stands.
    const auto to_next_letter = [&] {
        if (k < m && tokens[k].step == Step::letter)
            while (t < n && at(t) != tokens[k].letter)
                ++t;
        resume = t;
        return t < n;
    };
    while (t < n) {
        if (k < m && tokens[k].step == Step::any_run) {
            run = k++;
            if (!to_next_letter())
                return false;
        } else if (k < m && (tokens[k].step == Step::any_one || tokens[k].letter == at(t))) {
            ++k;
            ++t;
        } else if (run != SIZE_MAX) {
            k = run + 1;
            t = resume + 1;
            if (!to_next_letter())
                break;
        } else {
            return false;
        }
    }
    while (k < m && tokens[k].step == Step::any_run)
        ++k;
    return k == m;
}

bool is_ascii(const unsigned char* s, size_t n)
{
    unsigned char any = 0;
    for (size_t i = 0; i < n; ++i)
        any |= s[i];
    return any < 0x80;
}

struct Scratch {
    std::vector<char32_t> text;
};

void destroy_pattern(void* p)
{
    delete static_cast<Pattern*>(p);
}

void destroy_scratch(void* p)
{
    delete static_cast<Scratch*>(p);
}

void folded_like(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* pattern = static_cast<const Pattern*>(sqlite3_get_auxdata(ctx, 0));
    Pattern first;
    if (!pattern) {
        const auto* p = sqlite3_value_text(argv[0]);
        first = compiled(p, p + sqlite3_value_bytes(argv[0]));
        pattern = &first;
        // Kept for the statement's later rows where SQLite can keep it.
        sqlite3_set_auxdata(ctx, 0, std::make_unique<Pattern>(first).release(), destroy_pattern);
    }
    const auto* s = sqlite3_value_text(argv[1]);
    const size_t size = size_t(sqlite3_value_bytes(argv[1]));
    // Most titles are plain ASCII: matched on their bytes, folded as read.
    if (is_ascii(s, size)) {
        const bool found = pattern->ascii && matches(pattern->tokens, size, [s](size_t t) {
            const unsigned char c = s[t];
            return char32_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        });
        sqlite3_result_int(ctx, found ? 1 : 0);
        return;
    }
    auto& text = static_cast<Scratch*>(sqlite3_user_data(ctx))->text;
    text.clear();
    for (const unsigned char* p = s; p < s + size;)
        text.push_back(folded(next_code_point(p, s + size)));
    sqlite3_result_int(ctx, matches(pattern->tokens, text.size(), [&text](size_t t) { return text[t]; }) ? 1 : 0);
}

// The FOLDED collation: the texts' letters compared folded, as folded_like
// matches them, so that what "=" finds groups and matches alike.
int folded_compare(void*, int a_size, const void* a, int b_size, const void* b)
{
    const auto* p = static_cast<const unsigned char*>(a);
    const auto* q = static_cast<const unsigned char*>(b);
    const unsigned char* p_end = p + a_size;
    const unsigned char* q_end = q + b_size;
    while (p < p_end && q < q_end) {
        const char32_t x = folded(next_code_point(p, p_end));
        const char32_t y = folded(next_code_point(q, q_end));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return p < p_end ? 1 : q < q_end ? -1 : 0;
}

}

void add_folded_like(sqlite3* db)
{
    // The scratch text is the connection's own: one statement runs at a time on it.
    auto scratch = std::make_unique<Scratch>();
    if (sqlite3_create_function_v2(db, "folded_like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, scratch.get(),
                                   folded_like, nullptr, nullptr, destroy_scratch)
        == SQLITE_OK)
        scratch.release();
    sqlite3_create_collation_v2(db, "FOLDED", SQLITE_UTF8, nullptr, folded_compare, nullptr);
}

}
