/*
 * Tests the feature-switch management screen against the single document system_config/features in
 * a temporary embedded store. Without a document the screen shows catalogue defaults, and stored
 * entries override them key by key. Search and category chips filter the card grid, and the chips
 * wrap above the grid in a narrow column. A save merges one entry into the document and keeps
 * everything else, and an unreadable document puts a red line above the defaults. The fixture
 * opens the view and waits for its first answer, and its helpers read the four counters, the keys
 * of the shown cards and the stored document.
 */
#include "app/staff/features/feature_card.h"
#include "app/staff/features/feature_edit_dialog.h"
#include "app/staff/features/feature_management_view.h"
#include "tests/stubs/embedded_store_test.h"

#include "app/ui/admin_stat_card.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/filter_chip.h"
#include "app/ui/filter_chip_row.h"
#include "app/ui/modal_sheet.h"
#include "app/ui/search_field.h"
#include "app/ui/transient_message_bar.h"
#include "platform/firestore/firestore.h"
#include "tests/stubs/qt_printers.h"
#include "tests/stubs/wait_for.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

using namespace veltora;
using firestore::Map;
using staff::FeatureCard;
using staff::FeatureEditDialog;
using staff::FeatureItem;
using staff::FeatureManagementView;

namespace {

using veltora::test::waitFor;

// A single document holding every feature's entry under that feature's key, plus document-level
// fields.
const QString kDocument = QStringLiteral("system_config/features");

/// The switch screen in a 1280x720 window on a temporary embedded store.
class FeatureSwitchScreensTest : public test::EmbeddedStoreTest
{
protected:
    // The default context is a head manager with an email. The wait on hasAnswer makes counters
    // and cards reflect the read, whether it succeeded or failed.
    void open(const dashboard::StaffContext &staff = {.uid = QStringLiteral("uid-1"),
                                                      .email = QStringLiteral("mudur@veltora.test"),
                                                      .displayName = QStringLiteral("Müdür"),
                                                      .role = QStringLiteral("yonetici")})
    {
        auto layout = newWindow();
        layout->setContentsMargins(0, 0, 0, 0);
        view = new FeatureManagementView(staff, window.get());
        layout->addWidget(view);
        window->show();
        ASSERT_TRUE(waitFor([this] { return view->hasAnswer(); }));
    }

    // Values of counters 0 to 3, in that order, as the strings the stat cards show.
    QStringList counters() const
    {
        QStringList values;
        for (int i = 0; i < 4; ++i)
            values.append(view->counter(i)->value());
        return values;
    }

    QStringList shownKeys() const
    {
        QStringList keys;
        for (FeatureCard *card : view->shownCards())
            keys.append(card->item().key);
        return keys;
    }

    // Reads the stored document synchronously and returns its field map.
    Map stored() const { return QCoro::waitFor(db->doc(kDocument).get()).data(); }

    FeatureManagementView *view = nullptr;
};

} // namespace

// With no document, the counters read 20, 19, 0 and 1. The map card's note falls back to "Kod:
// <key> • <category>", and all 20 cards show under the default chip.
TEST_F(FeatureSwitchScreensTest, WithoutADocumentTheCatalogueDefaultsShow)
{
    open();
    EXPECT_EQ(counters(), QStringList({"20", "19", "0", "1"}));
    EXPECT_FALSE(view->errorLine()->isVisibleTo(view));
    FeatureCard *podcast = view->card(QStringLiteral("podcast"));
    EXPECT_EQ(podcast->badge()->text(), QStringLiteral("Çok Yakında 🚀"));
    EXPECT_EQ(view->card(QStringLiteral("map"))->noteLine()->text(),
              QStringLiteral("Kod: map • Mola & Oyun"));
    EXPECT_EQ(shownKeys().size(), 20);
}

TEST_F(FeatureSwitchScreensTest, StoredEntriesOverlayTheCatalogue)
{
    // Stored entries override the catalogue. chat is in maintenance with a note and a support
    // count of 12.9, which is shown as 12. ranking has the unknown status "paused" and a
    // non-string title, so its badge reads active and its catalogue title stays. unknown_feature
    // matches no catalogue key and adds no card, so the first counter stays at 20.
    QCoro::waitFor(db->doc(kDocument).set(
        {{"chat",
          Map{{"status", "maintenance"}, {"customNote", "Sohbet bakımda"}, {"supportCount", 12.9}}},
         {"ranking", Map{{"status", "paused"}, {"title", 42}}},
         {"unknown_feature", Map{{"status", "maintenance"}}}}));
    open();
    EXPECT_EQ(counters(), QStringList({"20", "17", "1", "1"}));
    FeatureCard *chat = view->card(QStringLiteral("chat"));
    EXPECT_EQ(chat->badge()->text(), QStringLiteral("Bakım Modu 🛠️"));
    EXPECT_EQ(chat->noteLine()->text(), QStringLiteral("Sohbet bakımda"));
    EXPECT_EQ(chat->supportLine()->text(), QStringLiteral("🔥 12 kişi destek oldu"));
    // chat's border is the maintenance colour, while ranking's border matches the active colour,
    // because "paused" is not a known status.
    EXPECT_EQ(chat->borderColor(), QColor(0xF5, 0x9E, 0x0B));
    FeatureCard *ranking = view->card(QStringLiteral("ranking"));
    EXPECT_EQ(ranking->badge()->text(), QStringLiteral("Aktif 🟢"));
    EXPECT_EQ(ranking->item().title, QStringLiteral("Liderlik Sıralaması"));
    EXPECT_EQ(ranking->borderColor(), QColor(0x10, 0xB9, 0x81));

    // The dialog for ranking checks none of the three status buttons, since the stored "paused"
    // matches none of them.
    FeatureEditDialog *dialog = view->openEditDialog(QStringLiteral("ranking"));
    ASSERT_NE(dialog, nullptr);
    for (const QString &status :
         {FeatureItem::kActive, FeatureItem::kMaintenance, FeatureItem::kComingSoon})
        EXPECT_FALSE(dialog->statusButton(status)->isChecked()) << status.toStdString();
}

// chip and search filter together. "PODCAST" still finds podcast, so case is ignored. "soru
// bankası" finds test_screen, whose key does not contain it, so search looks beyond the key. "ai_"
// matches the key ai_chat. "pdf" in the chosen category matches nothing.
TEST_F(FeatureSwitchScreensTest, SearchAndCategoryChipsFilterTheGrid)
{
    open();
    const struct
    {
        QString search;
        QString category;
        QStringList keys;
    } cases[] = {
        {"podcast", "Tümü", {"podcast"}},
        {"soru bankası", "Tümü", {"test_screen"}},
        {"PODCAST", "Akademi", {"podcast"}},
        {"", "Mola & Oyun", {"teneffus", "pomodoro", "map"}},
        {"pdf", "Çalışma", {}},
        {"ai_", "AI & Asistan", {"ai_chat"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.search + QStringLiteral(" / ") + c.category).toStdString());
        // The chip is set first and then the text. waitFor allows for a grid that is rebuilt after
        // the filter changes.
        view->chipRow()->setCurrent(c.category);
        view->searchField()->setText(c.search);
        ASSERT_TRUE(waitFor([&] { return shownKeys() == c.keys; }));
    }
}

// In the content card of a 1024 window with the sidebar open the chips take two lines:
// every chip, "Araçlar" among them, is shown whole above the card grid.
TEST_F(FeatureSwitchScreensTest, EveryCategoryChipShowsAboveTheGridInANarrowColumn)
{
    open();
    // 680x480 stands in for the content column. qWait(0) lets the resize be delivered before the
    // width is awaited.
    window->resize(680, 480);
    QTest::qWait(0);
    ASSERT_TRUE(waitFor([this] { return view->width() == 680; }));
    // Flushes pending layout requests so the chip row has wrapped before any position is measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ui::FilterChipRow *row = view->chipRow();
    // Counts a new line each time a chip's top differs from the previous chip's, which assumes
    // chips come in row order.
    int lowestChip = 0;
    int lines = 0;
    int lastTop = -1;
    for (QWidget *chip : row->chips()) {
        SCOPED_TRACE(chip->property("text").toString().toStdString());
        const QRect onView(chip->mapTo(view, QPoint()), chip->size());
        EXPECT_TRUE(chip->isVisible());
        EXPECT_TRUE(view->rect().contains(onView));
        // Inside the row: nothing of the chip is cut by the row's own height.
        EXPECT_TRUE(row->rect().contains(QRect(chip->mapTo(row, QPoint()), chip->size())));
        lowestChip = qMax(lowestChip, onView.bottom());
        if (onView.top() != lastTop) {
            ++lines;
            lastTop = onView.top();
        }
    }
    EXPECT_GE(lines, 2) << "the narrow column wraps the chips";
    // Every shown card starts below the bottom of the lowest chip.
    for (FeatureCard *card : view->shownCards())
        EXPECT_GT(card->mapTo(view, QPoint()).y(), lowestChip);
}

// The stored chat entry has an extra field, and the document also holds another entry and a
// top-level flag. Saving chat must keep all of them.
TEST_F(FeatureSwitchScreensTest, SavingMergesOneEntryAndKeepsEverythingElse)
{
    QCoro::waitFor(db->doc(kDocument).set(
        {{"chat", Map{{"status", "maintenance"}, {"supportCount", 5}, {"extra", "kalsın"}}},
         {"kantin", Map{{"status", "coming_soon"}, {"customNote", "Yakında"}}},
         {"legacyFlag", true}}));
    open();
    FeatureCard *chat = view->card(QStringLiteral("chat"));
    chat->editButton()->click();
    auto dialog = ui::ModalSheet::topmost<FeatureEditDialog>(view);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->statusButton(FeatureItem::kMaintenance)->isChecked());
    // The first template chip fills the note field, replacing the stored note.
    dialog->templateChips().at(0)->click();
    EXPECT_TRUE(dialog->noteField()->text().startsWith(QStringLiteral("Teknik bir aksaklık")));
    // 5000 characters with two spaces on each side. The stored value is the 5000 characters alone,
    // so the note is trimmed and not cut to a shorter length.
    const QString longNote = QStringLiteral("  ") + QString(5000, QLatin1Char('n'))
                             + QStringLiteral("  ");
    dialog->noteField()->setText(longNote);
    // The time value is stored trimmed.
    dialog->timeField()->setText(QStringLiteral("  Bu akşam 22:00 "));
    // With the switch off, allowAdSupport must be stored as a real boolean false. The default of
    // true passed to toBool would make a missing value fail this check.
    dialog->supportSwitch()->setChecked(false);
    dialog->submitButton()->click();
    ASSERT_TRUE(waitFor([this] { return !ui::ModalSheet::topmost<FeatureEditDialog>(view); }));
    ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), QStringLiteral("Genel Sohbet Odası durumu güncellendi! ✅"));

    const Map document = stored();
    const Map entry = document.value("chat").toMap();
    // Title and category come from the catalogue and are written into the entry even though the
    // stored entry had neither.
    EXPECT_EQ(entry.value("title").toString(), QStringLiteral("Genel Sohbet Odası"));
    EXPECT_EQ(entry.value("category").toString(), QStringLiteral("Topluluk"));
    EXPECT_EQ(entry.value("status").toString(), QStringLiteral("maintenance"));
    EXPECT_EQ(entry.value("customNote").toString(), QString(5000, QLatin1Char('n')));
    EXPECT_EQ(entry.value("estimatedTime").toString(), QStringLiteral("Bu akşam 22:00"));
    EXPECT_EQ(entry.value("allowAdSupport").type(), firestore::Value::Type::Boolean);
    EXPECT_FALSE(entry.value("allowAdSupport").toBool(true));
    // The context carries an email, so updatedBy is the email. The next test shows that without
    // one the uid is used.
    EXPECT_EQ(entry.value("updatedBy").toString(), QStringLiteral("mudur@veltora.test"));
    // updatedAt is an ISO string with milliseconds, hence the '.'.
    EXPECT_TRUE(
        QDateTime::fromString(entry.value("updatedAt").toString(), Qt::ISODateWithMs).isValid());
    EXPECT_TRUE(entry.value("updatedAt").toString().contains(QLatin1Char('.')));
    // supportCount and extra survive, so the save merges into the entry instead of replacing it.
    EXPECT_EQ(entry.value("supportCount").toInt(), 5);
    EXPECT_EQ(entry.value("extra").toString(), QStringLiteral("kalsın"));
    EXPECT_EQ(document.value("kantin").toMap().value("customNote").toString(),
              QStringLiteral("Yakında"));
    EXPECT_TRUE(document.value("legacyFlag").toBool());
    // The save also sets a document-level _lastUpdated, which must be a Timestamp rather than a
    // string.
    EXPECT_EQ(document.value("_lastUpdated").type(), firestore::Value::Type::Timestamp);
    // The card's note follows the live snapshot of the saved document.
    ASSERT_TRUE(
        waitFor([chat] { return chat->noteLine()->text().startsWith(QStringLiteral("nnnn")); }));
}

// The context has no email, so updatedBy falls back to the uid. A note of only spaces is stored
// empty, and allowAdSupport is true when the switch is left as opened.
TEST_F(FeatureSwitchScreensTest, AFirstSaveWritesTheCatalogueValuesAndTheAccountIdWithoutEmail)
{
    open({.uid = QStringLiteral("uid-7"), .role = QStringLiteral("yonetici")});
    FeatureEditDialog *dialog = view->openEditDialog(QStringLiteral("pomodoro"));
    ASSERT_NE(dialog, nullptr);
    dialog->noteField()->setText(QStringLiteral("   "));
    dialog->statusButton(FeatureItem::kComingSoon)->click();
    dialog->submitButton()->click();
    ASSERT_TRUE(waitFor([this] { return !ui::ModalSheet::topmost<FeatureEditDialog>(view); }));
    const Map entry = stored().value("pomodoro").toMap();
    EXPECT_EQ(entry.value("title").toString(), QStringLiteral("Pomodoro Sayacı"));
    EXPECT_EQ(entry.value("category").toString(), QStringLiteral("Mola & Oyun"));
    EXPECT_EQ(entry.value("status").toString(), QStringLiteral("coming_soon"));
    EXPECT_EQ(entry.value("customNote").toString(), QString());
    // The default of false passed to toBool makes a missing allowAdSupport fail the check.
    EXPECT_TRUE(entry.value("allowAdSupport").toBool(false));
    EXPECT_EQ(entry.value("updatedBy").toString(), QStringLiteral("uid-7"));
    // Moving pomodoro to coming soon takes the counters from 20, 19, 0, 1 to 20, 18, 0, 2: one
    // moves from the second counter to the fourth.
    ASSERT_TRUE(waitFor([this] { return counters() == QStringList({"20", "18", "0", "2"}); }));
    // With an empty note, the card falls back to the key-and-category line.
    EXPECT_EQ(view->card(QStringLiteral("pomodoro"))->noteLine()->text(),
              QStringLiteral("Kod: pomodoro • Mola & Oyun"));
}

TEST_F(FeatureSwitchScreensTest, AnUnreadableDocumentSaysSoAboveTheDefaults)
{
    QCoro::waitFor(db->doc(kDocument).set({{"chat", Map{{"status", "maintenance"}}}}));
    // Spoil the stored bytes of the document so that reading it fails.
    sqlite3 *handle = nullptr;
    // Opens the store's SQLite file directly, beside the connection the embedded store keeps.
    ASSERT_EQ(sqlite3_open(dir.filePath(QStringLiteral("store.db")).toUtf8().constData(), &handle),
              SQLITE_OK);
    // Waits up to 5000 ms for a lock held by the store instead of failing with SQLITE_BUSY.
    sqlite3_busy_timeout(handle, 5000);
    // Replaces the document's data with text that cannot be read as a document, so the next read
    // of system_config/features fails.
    ASSERT_EQ(sqlite3_exec(handle,
                           "UPDATE documents SET data = 'not a document' "
                           "WHERE path = 'system_config/features'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(handle);

    open();
    EXPECT_TRUE(view->errorLine()->isVisibleTo(view));
    EXPECT_TRUE(view->errorLine()->text().startsWith(FeatureManagementView::kReadFailedText));
    // The line is drawn in red: its text pixels come near the failure colour.
    const QImage drawn = view->errorLine()->grab().toImage();
    const QColor red = ui::TransientMessageBar::color(ui::TransientMessageBar::Kind::Error);
    int reddish = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            reddish += qAbs(pixel.red() - red.red()) + qAbs(pixel.green() - red.green())
                           + qAbs(pixel.blue() - red.blue())
                       < 60;
        }
    }
    EXPECT_GT(reddish, 20);
    // Despite the failure, the counters show the catalogue defaults, the same 20, 19, 0, 1 as with
    // no document.
    EXPECT_EQ(counters(), QStringList({"20", "19", "0", "1"}));
}
