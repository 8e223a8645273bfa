#pragma once

#include "lister/lister_fixture.h"
#include "lister/widgets/picture_wiring.h"
#include "submit/bulk_item_data.h"
#include "submit/listing_editor_snapshot.h"

#include <QAbstractSpinBox>
#include <QDateEdit>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace gavelry::test {

// Schedule times are typed in New York time.
class NewYorkTime : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("TZ", "America/New_York", 1);
        tzset();
    }
};

inline const QUuid fixed_guid{0x12F0A, 0xA, 0xF00D, 5, 255, 0, 1, 0x10, 0xAB, 0xCD, 0xEF};
inline QUuid fixed_uuid()
{
    return fixed_guid;
}

// The real Lister page in the main window, with the shop's preferences
// loaded, and the picture page that holds the picture address.
class ListerEditor {
public:
    explicit ListerEditor(const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates))
        : t(locale), pictures(lister::install_pictures(t.window, t.accounts.accounts().setup_datacontrl))
    {
        t.open_shop();
    }

    QWidget& page() { return t.lister.page(); }

    // Types into a text box, multi-line box or list as a user would.
    void type(const char* name, const QString& text)
    {
        const QString n = QLatin1String(name);
        QWidget* w = t.window.findChild<QWidget*>(n);
        if (!w) {
            ADD_FAILURE() << "the window has no " << name;
            return;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // Typed, so a box bound to the row holds it as the row's edit;
            // the text it already shows is no edit.
            if (edit->text() != text) {
                edit->setText(text);
                edit->setModified(true);
                emit edit->textEdited(text);
            }
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            plain->setPlainText(text);
        else if (auto* rich = qobject_cast<QTextEdit*>(w))
            rich->setPlainText(text);
        else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            const int index = combo->findText(text);
            if (index >= 0)
                combo->setCurrentIndex(index);
            else
                combo->setCurrentText(text);
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            spin->clear();
            QTest::keyClicks(spin, text);
        } else {
            ADD_FAILURE() << "cannot type into " << name;
        }
    }

    // Types into a text box key by key and ends with Return, so the boxes
    // bound to the seller row store what was typed.
    void key_in(const char* name, const QString& text)
    {
        auto* edit = t.window.findChild<QLineEdit*>(QLatin1String(name));
        if (!edit) {
            type(name, text);
            return;
        }
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    void tick(const char* array, int element, bool on = true) { t.check(array, element).setChecked(on); }
    void choose(const char* array, int element) { t.option(array, element).setChecked(true); }
    void schedule(const QDate& date, const QTime& time)
    {
        t.w<QDateEdit>(QStringLiteral("ctDate1")).setDate(date);
        t.w<QTimeEdit>(QStringLiteral("ctDEdit1_5")).setTime(time);
    }

    submit::ListingEditorSnapshot snapshot(const QVariant& footer = QVariant(), const QVariant& picurl = QVariant())
    {
        return submit::read_listing_editor(t.window, footer, picurl);
    }

    ListerWindow t;
    lister::PictureWiring& pictures;
};

inline QByteArray golden(const char* name)
{
    QFile f(QStringLiteral(SUBMIT_GOLDEN_DIR "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// GAVELRY_WRITE_GOLDEN=1 writes the file afresh (to be read and checked
// line by line before it is committed).
inline void compare_with_golden(const QString& text, const char* name)
{
    const QByteArray bytes = text.toUtf8();
    if (std::getenv("GAVELRY_WRITE_GOLDEN")) {
        QFile f(QStringLiteral(SUBMIT_GOLDEN_DIR "/") + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    EXPECT_EQ(bytes.toStdString(), golden(name).toStdString()) << name;
}

}
