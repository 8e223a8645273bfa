/*
 * Checks that hold_font_system serializes text work. While the test thread holds it, a second
 * thread runs one of four text operations (line breaking, height, ink, drawing) and must still be
 * waiting 200 ms later; once the hold ends, that thread finishes.
 */
#include "platform/report/display_list.h"

#include <QImage>
#include <QPainter>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <gtest/gtest.h>

namespace gavelry::report {
namespace {

// While one thread lays text out (the count of a report), another (a Save
// job, the viewer) waits for it before it measures or draws any text.
TEST(FontSystem, TextIsLaidOutByOneThreadAtATime)
{
    const QString address = QStringLiteral("Margarete Schönfeld\nAm Lindenhof 14a\nHinterhaus, 2. OG links\n34117 Kassel\nGermany");
    Font font;
    font.family = QStringLiteral("Arial");
    font.points = 9;
    DisplayItem item;
    item.kind = ItemKind::Text;
    item.text = address;
    item.font = font;
    item.rect = QRectF(0, 0, 2880, 1440);
    struct Case {
        const char* name;
        std::function<void()> lay_out;
    };
    const Case cases[] = {
        {"lines", [&] { text_lines(address, font, 2880, Align::Left); }},
        {"height", [&] { text_height(address, font, 2880); }},
        {"ink", [&] { ink_of(item); }},
        {"drawing", [&] {
             QImage page(200, 200, QImage::Format_ARGB32);
             QPainter painter(&page);
             // Scaling by 0.05 draws the 2880 by 1440 twip box at 144 by 72 pixels, inside the
             // 200-pixel image.
             painter.scale(0.05, 0.05);
             draw_text(painter, item);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> done{false};
        std::thread other;
        {
            const auto held = hold_font_system();
            other = std::thread([&] {
                c.lay_out();
                done = true;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_FALSE(done);
        }
        // The join comes after the block closes on purpose: the hold is released at the closing
        // brace, and joining inside the block would wait forever.
        other.join();
        EXPECT_TRUE(done);
    }
}

}
}
