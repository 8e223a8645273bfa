// The settings file: every key the program reads, in every form it reads it.
#include "core/setting_values.h"
#include "core/settings_store.h"
#include "fuzz_support.h"

using namespace gavelry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The fuzz bytes become the whole settings file at a scratch path.
    const QString path = fuzz::scratch_file("Gavelry.ini", fuzz::bytes_of(data, size));
    const QLocale locale(QLocale::German, QLocale::Germany);
    const QDateTime now(QDate(2026, 12, 12), QTime(12, 0));
    const core::SettingsStore settings(path);
    // Each key's value goes through every parser whatever its real kind; results are dropped, so
    // only crashes or sanitizer reports fail a run.
    for (const core::SettingKey* key : core::all_setting_keys()) {
        const QString value = settings.get(*key, QStringLiteral("alice"));
        core::parse_setting_date_time(value, locale);
        core::parse_setting_number(value, locale);
        core::colour_from_setting(value);
        settings.get_date_time(*key, now, locale, QStringLiteral("alice"));
    }
    const core::WindowGeometry g = core::read_window_geometry(settings, locale);
    // Lengths the geometry read did not return are skipped, not converted.
    for (const auto& length : {g.width, g.height, g.left, g.top})
        if (length)
            core::twips_to_pixels(*length, 96);
    // Only the first four Seller grid columns are read; a column without a width is skipped.
    for (int column = 0; column < 4; ++column)
        if (const auto width = core::grid_column_width(settings, core::GridSection::Seller, column, locale))
            core::twips_to_pixels(*width, 120);
    return 0;
}
