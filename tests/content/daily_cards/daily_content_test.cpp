/*
 * Checks the daily content cards, first through the static helpers of DailyContentCard and then
 * through a DailyContentManagementView shown in a window over an embedded store. The helpers cover
 * the share text template, category icons, stored colours, search and chip matching, and the map a
 * new card is stored as. DailyScreenTest opens a fresh view for each test, seeds or reads the
 * "daily_contents" collection directly, and drives the view through its accessors. It checks the
 * message bar's text and pixel colour, the published tiles, the share dialog, the share centre,
 * the confirm sheet, the live figures, plain-text rendering and the column layout. Store reads and
 * writes are synchronous through QCoro::waitFor, while anything the view fills from the store is
 * awaited with waitFor.
 */
#include "tests/content/content_screen_fixture.h"

#include "app/content/daily_cards/daily_content_card.h"
#include "app/content/daily_cards/daily_content_management_view.h"
#include "app/content/daily_cards/daily_mobile_card_preview.h"
#include "app/content/daily_cards/daily_published_card_tile.h"
#include "app/content/daily_cards/daily_published_share_tile.h"
#include "app/content/daily_cards/daily_share_dialog.h"
#include "app/content/daily_cards/daily_share_preview_box.h"
#include "app/ui/admin_color_picker.h"
#include "app/ui/admin_copy_button.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/admin_tab_bar.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/card_list_view.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/filter_chip.h"
#include "app/ui/filter_chip_row.h"
#include "app/ui/live_list_model.h"
#include "tests/stubs/qt_printers.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

using namespace veltora;
using content::DailyContentCard;
using content::DailyContentManagementView;
using content::DailyPublishedCardTile;
using content::DailyShareDialog;
using firestore::Map;
using firestore::Value;
using Form = DailyContentCard::Form;

namespace {

// The tip that appears in a share text when neither the stored card nor the form supplies one; new
// cards store it as their examQuestionTip too.
const QString kDefaultTip = QStringLiteral(
    "Örnek Soru: Bu başlık sınavda kavram veya yorum sorusu olarak karşınıza çıkabilir.");

// Rebuilds the exact share text the tests expect: category and tag in parentheses, title,
// description, tip and a fixed closing line, in that order. Comparisons are by whole string, so
// this must change together with DailyContentCard's template.
QString expectedShare(const QString &category, const QString &tag, const QString &title,
                      const QString &content, const QString &tip)
{
    return QStringLiteral("📌 *VELTORA - GÜNCEL BİLGİ RADARI*\n\n🏷️ *Kategori:* ")
           + category + " (" + tag + ")\n💡 *Başlık:* " + title + "\n\n📝 *Açıklama:* " + content
           + "\n\n❓ *Sınavda Nasıl Çıkabilir?*\n" + tip
           + "\n\n📲 Sınav maratonunda güncel kalmak için sen de *Veltora* uygulamasını indir!";
}

// A complete stored card where only title, category and createdAt vary. The fixed date is not
// today unless a test replaces it, and createdAt orders the lists: the larger value is shown
// first.
Map card(const QString &title, const QString &category, qint64 createdMs)
{
    return {{"title", title},
            {"text", "Metin"},
            {"description", "Metin"},
            {"examQuestionTip", "İpucu"},
            {"category", category},
            {"tag", "⭐ Önemli"},
            {"hedefSinav", "herkes"},
            {"color", "teal"},
            {"date", "2026-01-02"},
            {"likes", 0},
            {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(createdMs)}};
}

} // namespace

// The title is trimmed ("  Asgari Ücret 2026 " becomes "Asgari Ücret 2026"), the description's
// inner newline is kept, and an empty form tip gives kDefaultTip.
TEST(DailyContentCardTest, ShareTextFollowsTheTemplate)
{
    Form form;
    form.title = QStringLiteral("  Asgari Ücret 2026 ");
    form.description = QStringLiteral("Satır bir\nSatır iki");
    form.category = QStringLiteral("EKONOMİ");
    form.tag = QStringLiteral("🔥 Öncelikli");
    EXPECT_EQ(DailyContentCard::shareText(form),
              expectedShare("EKONOMİ", "🔥 Öncelikli", "Asgari Ücret 2026", "Satır bir\nSatır iki",
                            kDefaultTip));

    // A stored card without a share text or a tip takes the tip typed in the form.
    Map stored{{"title", "Eski"}, {"description", "Açıklama"}, {"category", "TARİH"}};
    // The form tip is trimmed as well. The stored map has no tag, so the form's tag is used, while
    // its category "TARİH" wins over the form's "EKONOMİ".
    form.examTip = QStringLiteral(" Formdaki ipucu ");
    EXPECT_EQ(DailyContentCard::shareTextOf(stored, form),
              expectedShare("TARİH", "🔥 Öncelikli", "Eski", "Açıklama", "Formdaki ipucu"));
    form.examTip.clear();
    EXPECT_EQ(DailyContentCard::shareTextOf(stored, form),
              expectedShare("TARİH", "🔥 Öncelikli", "Eski", "Açıklama", kDefaultTip));
    // A stored shareText is returned unchanged, whatever the other fields or the form hold.
    stored.insert("shareText", "Hazır metin");
    EXPECT_EQ(DailyContentCard::shareTextOf(stored, form), QStringLiteral("Hazır metin"));
}

// Category matching ignores case ("kpss" and "Yks" get their icons). An unknown or empty category
// falls back to "newspaper".
TEST(DailyContentCardTest, IconsColoursAndFilters)
{
    const struct
    {
        const char *category;
        const char *icon;
    } icons[] = {{"GÜNCEL", "newspaper"},    {"kpss", "school"},       {"Yks", "menu_book"},
                 {"EKONOMİ", "trending_up"}, {"TARİH", "history_edu"}, {"COĞRAFYA", "public"},
                 {"MOTİVASYON", "bolt"},     {"başka", "newspaper"},   {"", "newspaper"}};
    // Each failure is reported with the category that caused it.
    for (const auto &c : icons)
        EXPECT_EQ(DailyContentCard::categoryIcon(QString::fromUtf8(c.category)),
                  QString::fromLatin1(c.icon))
            << c.category;

    EXPECT_EQ(DailyContentCard::colorOf("pink"), QColor(0xEC, 0x48, 0x99));
    EXPECT_EQ(DailyContentCard::storedColor(Value("teal")), QColor(0x14, 0xB8, 0xA6));
    // A null value, an unknown name and a number all give the same fallback colour. Tiles of cards
    // with a missing or unknown colour show it as well.
    for (const Value &other : {Value(), Value("mor"), Value(3)})
        EXPECT_EQ(DailyContentCard::storedColor(other), QColor(0x22, 0xD3, 0xEE));

    // The search is matched without regard to case against the title or the category. "Tümü"
    // admits any category, while any other chip must match the category, ignoring case. Both
    // conditions must hold. In "other category under a chip" the title holds the search, but the
    // chip is still compared with the category only, so the card is not listed.
    const struct
    {
        const char *name;
        Map card;
        const char *search;
        const char *filter;
        bool listed;
    } filters[] = {
        {"category holds the search", {{"title", "x"}, {"category", "KPSS"}}, "kpss", "Tümü", true},
        {"title holds the search",
         {{"title", "KPSS Takvimi"}, {"category", "GÜNCEL"}},
         "kpss",
         "Tümü",
         true},
        {"neither holds it", {{"title", "Borsa"}, {"category", "EKONOMİ"}}, "kpss", "Tümü", false},
        {"lower-case category under its chip",
         {{"title", "x"}, {"category", "kpss"}},
         "",
         "KPSS",
         true},
        {"other category under a chip",
         {{"title", "Tarih notu"}, {"category", "GÜNCEL"}},
         "tarih",
         "TARİH",
         false},
        {"chip and search both hold",
         {{"title", "Osmanlı"}, {"category", "TARİH"}},
         "osm",
         "TARİH",
         true},
        {"missing fields", {}, "", "Tümü", true},
    };
    for (const auto &c : filters) {
        EXPECT_EQ(DailyContentCard::matches(c.card, QString::fromUtf8(c.search),
                                            QString::fromUtf8(c.filter)),
                  c.listed)
            << c.name;
    }
}

// A new card trims the title and description, writes the description under both "text" and
// "description", and fills default category, tag, target, tip and zero likes. The date is the
// given day as yyyy-MM-dd, shareText is computed from the same form, and createdAt is a sentinel
// value.
TEST(DailyContentCardTest, ANewCardIsBuiltFromTheForm)
{
    Form form;
    form.title = QStringLiteral("  Başlık  ");
    form.description = QStringLiteral("\nMetin\n");
    form.color = QStringLiteral("pink");
    const Map stored = DailyContentCard::newCard(form, QDate(2026, 12, 31));
    EXPECT_EQ(stored.value("title"), Value("Başlık"));
    EXPECT_EQ(stored.value("text"), Value("Metin"));
    EXPECT_EQ(stored.value("description"), Value("Metin"));
    EXPECT_EQ(stored.value("examQuestionTip"), Value(kDefaultTip));
    EXPECT_EQ(stored.value("category"), Value("GÜNCEL"));
    EXPECT_EQ(stored.value("tag"), Value("💡 Hap Bilgi"));
    EXPECT_EQ(stored.value("hedefSinav"), Value("herkes"));
    EXPECT_EQ(stored.value("color"), Value("pink"));
    EXPECT_EQ(stored.value("date"), Value("2026-12-31"));
    EXPECT_EQ(stored.value("likes"), Value(0));
    EXPECT_EQ(stored.value("shareText"), Value(DailyContentCard::shareText(form)));
    EXPECT_TRUE(stored.value("createdAt").isSentinel());
}

// Each test opens its own view; show() parents it to the fixture's window, which owns it.
class DailyScreenTest : public test::ContentScreenFixture
{
protected:
    // Waits until the view is visible so that it has been laid out before the test reads geometry
    // or widths.
    DailyContentManagementView *open(int width = 1500, int height = 900)
    {
        view = show(new DailyContentManagementView, width, height);
        EXPECT_TRUE(waitFor([this] { return view->isVisible(); }));
        return view;
    }

    // Selects by item data rather than by shown text. QComboBox emits activated only on user
    // interaction, so it is emitted by hand to look like a user's choice. A failing ASSERT here
    // leaves only this helper, not the calling test.
    static void choose(ui::AdminDropdown *dropdown, const QString &value)
    {
        QComboBox *combo = dropdown->comboBox();
        const int index = combo->findData(value);
        ASSERT_GE(index, 0) << value.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // Clicks the centre of the swatch whose index matches the named colour in
    // DailyContentCard::colors(). An unknown name clicks nothing.
    void pickColor(const QString &name)
    {
        const QList<DailyContentCard::NamedColor> colors = DailyContentCard::colors();
        for (int i = 0; i < colors.size(); ++i) {
            if (colors[i].name == name)
                QTest::mouseClick(view->colorPicker(), Qt::LeftButton, {},
                                  view->colorPicker()->swatchRect(i).center());
        }
    }

    // The spy is created before the click so that an emission during click() is also caught. The
    // result is false on timeout or when the first saveFinished carries false.
    bool publish()
    {
        QSignalSpy finished(view, &DailyContentManagementView::saveFinished);
        view->publishButton()->click();
        if (!waitFor([&] { return !finished.isEmpty(); }))
            return false;
        return finished.first().first().toBool();
    }

    // Reads the collection straight from the store, independent of what the view shows.
    QList<firestore::DocumentSnapshot> cards() const
    {
        return QCoro::waitFor(db->collection("daily_contents").get()).docs();
    }

    // Lays the cards out first so the widget for the row exists. The tests poll tile(n) because it
    // can be null before the list is filled. The cast assumes every card of the published list is
    // a DailyPublishedCardTile.
    DailyPublishedCardTile *tile(int row) const
    {
        view->publishedList()->layoutCards();
        return static_cast<DailyPublishedCardTile *>(view->publishedList()->cardAt(row));
    }

    DailyContentManagementView *view = nullptr;
};

TEST_F(DailyScreenTest, ACardIsWrittenPublishedSharedAndDeleted)
{
    open();
    ASSERT_TRUE(view->isWide());
    // insert() types into the line edit; the spaces around the title are trimmed in the preview
    // and in the stored card.
    view->titleField()->lineEdit()->insert(QStringLiteral("  Yeni Anayasa Taslağı  "));
    view->descriptionField()->setText(QStringLiteral("Taslak 🇹🇷 Meclis'e sunuldu.\nİkinci satır"));
    choose(view->categoryChooser(), QStringLiteral("VATANDAŞLIK"));
    choose(view->tagChooser(), QStringLiteral("⭐ Önemli"));
    choose(view->targetChooser(), QStringLiteral("kpss_all"));
    pickColor(QStringLiteral("pink"));

    EXPECT_EQ(view->mobilePreview()->titleText(), QStringLiteral("Yeni Anayasa Taslağı"));
    // While the form has no tip, the phone preview shows a placeholder, but the share text below
    // uses kDefaultTip.
    EXPECT_EQ(view->mobilePreview()->tipText(),
              QStringLiteral("Örnek soru tipi burada görünür..."));
    EXPECT_EQ(view->mobilePreview()->card().color, QColor(0xEC, 0x48, 0x99));
    const QString previewed = view->formSharePreview()->text();
    EXPECT_EQ(previewed, expectedShare("VATANDAŞLIK", "⭐ Önemli", "Yeni Anayasa Taslağı",
                                       "Taslak 🇹🇷 Meclis'e sunuldu.\nİkinci satır", kDefaultTip));

    // After publishing, exactly one card exists and its stored shareText equals the preview shown
    // before the click.
    ASSERT_TRUE(publish());
    const QList<firestore::DocumentSnapshot> stored = cards();
    ASSERT_EQ(stored.size(), 1);
    const Map data = stored.first().data();
    EXPECT_EQ(data.value("title"), Value("Yeni Anayasa Taslağı"));
    EXPECT_EQ(data.value("shareText"), Value(previewed));
    EXPECT_EQ(data.value("examQuestionTip"), Value(kDefaultTip));
    EXPECT_EQ(data.value("category"), Value("VATANDAŞLIK"));
    EXPECT_EQ(data.value("hedefSinav"), Value("kpss_all"));
    EXPECT_EQ(data.value("color"), Value("pink"));
    EXPECT_EQ(data.value("date"), Value(QDate::currentDate().toString("yyyy-MM-dd")));
    EXPECT_EQ(data.value("createdAt").type(), Value::Type::Timestamp);

    // The form is emptied, its choices stay, and the published cards are shown.
    EXPECT_EQ(barText(), QStringLiteral("Kart yayınlandı! Mobil uygulamada görünür. 📢✨"));
    // Green as every success message of the panel.
    EXPECT_EQ(barPixel(), ui::TransientMessageBar::color(ui::TransientMessageBar::Kind::Success));
    // Title and description are cleared, while category and colour stay for the next card.
    EXPECT_TRUE(view->titleField()->text().isEmpty());
    EXPECT_TRUE(view->descriptionField()->text().isEmpty());
    EXPECT_EQ(view->form().category, QStringLiteral("VATANDAŞLIK"));
    EXPECT_EQ(view->form().color, QStringLiteral("pink"));
    EXPECT_EQ(view->currentTab(), int(DailyContentManagementView::PublishedTab));
    // The published list is filled asynchronously from the store, so both the model row and its
    // tile are awaited.
    ASSERT_TRUE(waitFor([this] { return view->publishedModel()->rowCount() == 1 && tile(0); }));
    EXPECT_EQ(tile(0)->titleText(), QStringLiteral("Yeni Anayasa Taslağı"));
    EXPECT_EQ(tile(0)->iconName(), QStringLiteral("account_balance"));
    // The first two figures are the total number of cards and those dated today; the new card
    // counts in both.
    ASSERT_TRUE(waitFor([this] {
        return view->statValues().mid(0, 2) == QStringList({"1", "1"});
    }));

    // Share dialog of the listed card.
    tile(0)->shareButton()->click();
    // The dialog shows and copies the same text as the form preview did.
    auto *dialog = ui::ModalSheet::topmost<DailyShareDialog>(view);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->previewBox()->text(), previewed);
    dialog->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), previewed);
    dialog->closeButton()->click();
    // Closing is not immediate, so the test waits for the sheet to go away.
    ASSERT_TRUE(waitFor([this] { return !ui::ModalSheet::topmost<DailyShareDialog>(view); }));

    // The share centre lists its share text with a copy button.
    view->selectTab(DailyContentManagementView::ShareTab);
    ASSERT_TRUE(waitFor([this] { return view->shareTiles().size() == 1; }));
    EXPECT_EQ(view->shareTiles().first()->shareText(), previewed);
    EXPECT_EQ(view->shareTiles().first()->copyButton()->copyText(), previewed);

    // "İPTAL" keeps the card, "SİL" removes it from both lists.
    view->shareTiles().first()->deleteButton()->click();
    ui::ConfirmSheet *question = nullptr;
    ASSERT_TRUE(
        waitFor([&] { return (question = ui::ModalSheet::topmost<ui::ConfirmSheet>(view)); }));
    // Declining keeps the card; the delete is then repeated from the published tile and confirmed.
    question->answer(false);
    view->selectTab(DailyContentManagementView::PublishedTab);
    ASSERT_TRUE(waitFor([this] { return tile(0) != nullptr; }));
    tile(0)->deleteButton()->click();
    ASSERT_TRUE(
        waitFor([&] { return (question = ui::ModalSheet::topmost<ui::ConfirmSheet>(view)); }));
    question->answer(true);
    // The card leaves the store and the list, and the list shows its empty state.
    ASSERT_TRUE(waitFor([this] { return view->publishedModel()->rowCount() == 0; }));
    EXPECT_TRUE(cards().isEmpty());
    EXPECT_TRUE(view->publishedList()->isEmptyShown());
}

// Each case is refused before any write: an empty title, a title of spaces, and a description of
// only whitespace and a newline. Both fields are set in each round, so earlier rounds do not leak
// into later ones.
TEST_F(DailyScreenTest, ABlankTitleOrTextIsRefused)
{
    open();
    const struct
    {
        const char *title;
        const char *text;
    } cases[] = {{"", "Metin"}, {"   ", "Metin"}, {"Başlık", " \n "}};
    for (const auto &c : cases) {
        view->titleField()->setText(QString::fromUtf8(c.title));
        view->descriptionField()->setText(QString::fromUtf8(c.text));
        EXPECT_FALSE(publish()) << c.title;
        EXPECT_EQ(barText(),
                  QStringLiteral("Lütfen başlık ve açıklama alanlarını doldurun! ⚠️"));
        EXPECT_EQ(barPixel(), ui::TransientMessageBar::color(ui::TransientMessageBar::Kind::Error));
    }
    EXPECT_TRUE(cards().isEmpty());
}

TEST_F(DailyScreenTest, AFailedWriteShowsTheErrorAndKeepsTheForm)
{
    open();
    // Commits to "daily_contents" fail in the gated backend, which makes the view's write fail.
    backend->failingCommits = {QStringLiteral("daily_contents")};
    // A long description of 5000 characters must come back untouched after the failure.
    const QString longText(5000, QChar(u'ş'));
    view->titleField()->setText(QStringLiteral("Başlık"));
    view->descriptionField()->setText(longText);
    EXPECT_FALSE(publish());
    EXPECT_EQ(barText(), QStringLiteral("Kayıt hatası: Sunucuya ulaşılamıyor."));
    EXPECT_EQ(barPixel(), ui::TransientMessageBar::color(ui::TransientMessageBar::Kind::Error));
    EXPECT_EQ(view->titleField()->text(), QStringLiteral("Başlık"));
    EXPECT_EQ(view->descriptionField()->text(), longText);
    // The view stays on the form tab, and the publish button leaves its loading state.
    EXPECT_EQ(view->currentTab(), int(DailyContentManagementView::CreateTab));
    EXPECT_FALSE(view->publishButton()->isLoading());
    EXPECT_TRUE(cards().isEmpty());
}

// The first card is dated today, the second keeps the fixed date, and the third stores its date as
// a number. So three cards count in the total and one counts for today.
TEST_F(DailyScreenTest, TheFiguresAreCountedWithoutReadingTheCards)
{
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    Map ofToday = card(QStringLiteral("Bugün"), "KPSS", 3000);
    ofToday.insert("date", today);
    set("daily_contents/a", ofToday);
    set("daily_contents/b", card(QStringLiteral("Dün"), "KPSS", 2000));
    Map dateAsNumber = card(QStringLiteral("Tarihi sayı"), "KPSS", 1000);
    dateAsNumber.insert("date", 20260102);
    set("daily_contents/c", dateAsNumber);
    open();
    const auto figures = [this] { return view->statValues().mid(0, 2); };
    ASSERT_TRUE(waitFor([&] { return figures() == QStringList({"3", "1"}); }));
    // They follow the cards as they are written and deleted.
    set("daily_contents/d", ofToday);
    // Adding a second card dated today gives 4 and 2; removing "a" brings the figures back to 3
    // and 1.
    ASSERT_TRUE(waitFor([&] { return figures() == QStringList({"4", "2"}); }));
    QCoro::waitFor(db->doc("daily_contents/a").remove());
    ASSERT_TRUE(waitFor([&] { return figures() == QStringList({"3", "1"}); }));
    // No list of the screen holds a card for them.
    for (const ui::LiveListModel *model : view->findChildren<ui::LiveListModel *>())
        EXPECT_TRUE(model->documents().isEmpty());
}

// Rows follow createdAt from newest: a (3000), b (2000), c (1000), d (500). The title of "a" holds
// markup, and "d" has only a description and a timestamp.
TEST_F(DailyScreenTest, PublishedCardsAreSearchedFilteredAndShownAsPlainText)
{
    set("daily_contents/a", card(QStringLiteral("<b>KPSS</b> takvimi"), "GÜNCEL", 3000));
    set("daily_contents/b", card(QStringLiteral("Borsa"), "kpss", 2000));
    set("daily_contents/c", card(QStringLiteral("Osmanlı"), "TARİH", 1000));
    set("daily_contents/d", {{"description", "Yalnız açıklama"},
                             {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(500)}});
    open();
    view->selectTab(DailyContentManagementView::PublishedTab);
    ASSERT_TRUE(waitFor([this] { return view->publishedModel()->rowCount() == 4 && tile(3); }));
    // The markup appears as typed, and every label holding text is plain text.
    EXPECT_EQ(tile(0)->titleText(), QStringLiteral("<b>KPSS</b> takvimi"));
    for (const QLabel *label : tile(0)->findChildren<QLabel *>()) {
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
    EXPECT_EQ(tile(0)->color(), QColor(0x14, 0xB8, 0xA6));
    // "d" shows fallback title, category and colour.
    EXPECT_EQ(tile(3)->titleText(), QStringLiteral("Başlıksız"));
    EXPECT_EQ(tile(3)->bodyText(), QStringLiteral("Yalnız açıklama"));
    EXPECT_EQ(tile(3)->categoryText(), QStringLiteral("GÜNCEL"));
    EXPECT_EQ(tile(3)->color(), QColor(0x22, 0xD3, 0xEE));
    // Row 1 is "b", whose category "kpss" gets the school icon despite its case.
    EXPECT_EQ(tile(1)->iconName(), QStringLiteral("school"));

    const auto shownIds = [this] {
        QStringList ids;
        for (int row = 0; row < view->publishedModel()->rowCount(); ++row)
            ids.append(view->publishedModel()->idAt(row));
        return ids.join(',');
    };
    // Typing "KPSS" keeps "a", matched by title, and "b", matched by category; the chip then drops
    // "a", whose category is GÜNCEL. The results are read without waiting, so the filter is
    // applied during the keystrokes and the click.
    QTest::keyClicks(view->searchField()->lineEdit(), QStringLiteral("KPSS"));
    EXPECT_EQ(shownIds(), QStringLiteral("a,b"));
    view->categoryChips()->chip(QStringLiteral("KPSS"))->click();
    EXPECT_EQ(shownIds(), QStringLiteral("b"));
    // The search and the chip stay across tabs.
    view->selectTab(DailyContentManagementView::CreateTab);
    view->selectTab(DailyContentManagementView::PublishedTab);
    // The search and the chip survive a round trip through the form tab.
    ASSERT_TRUE(waitFor([&] { return shownIds() == QStringLiteral("b"); }));
    view->searchField()->setText(QStringLiteral("zzz"));
    ASSERT_TRUE(waitFor([this] { return view->publishedList()->isEmptyShown(); }));
    view->categoryChips()->chip(QStringLiteral("Tümü"))->click();
    view->searchField()->setText(QString());
    // Resetting the chip and clearing the search lists every card again.
    EXPECT_EQ(shownIds(), QStringLiteral("a,b,c,d"));
}

// Stored and typed texts are never read as markup, wherever they are shown: the share
// tiles, the share dialog, the live preview, the form's share preview and the phone.
TEST_F(DailyScreenTest, EveryTextOfACardIsShownAsPlainText)
{
    const QString marked = QStringLiteral("<b>KPSS</b> takvimi");
    Map stored = card(marked, "GÜNCEL", 3000);
    stored.insert("shareText", QStringLiteral("<b>Kalın</b> paylaşım <i>metni</i>"));
    set("daily_contents/a", stored);
    open();
    // Each label under `root` that holds a tag: none may read it as markup.
    const auto labelsWithTags = [](QWidget *root) {
        int holding = 0;
        for (const QLabel *label : root->findChildren<QLabel *>()) {
            if (!label->text().contains(QStringLiteral("<b>")) || !label->isVisibleTo(root))
                continue;
            ++holding;
            const bool markup = label->textFormat() == Qt::RichText
                                || (label->textFormat() == Qt::AutoText
                                    && Qt::mightBeRichText(label->text()));
            EXPECT_FALSE(markup) << label->text().toStdString();
        }
        return holding;
    };

    view->selectTab(DailyContentManagementView::ShareTab);
    ASSERT_TRUE(waitFor([this] { return view->shareTiles().size() == 1; }));
    EXPECT_GE(labelsWithTags(view->shareTiles().first()), 2);

    view->selectTab(DailyContentManagementView::PublishedTab);
    ASSERT_TRUE(waitFor([this] { return tile(0) != nullptr; }));
    EXPECT_GE(labelsWithTags(tile(0)), 1);
    tile(0)->shareButton()->click();
    // A QPointer turns null when the dialog is destroyed, which is what the later wait observes.
    QPointer<DailyShareDialog> dialog = ui::ModalSheet::topmost<DailyShareDialog>(view);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(labelsWithTags(dialog), 1);
    dialog->closeButton()->click();
    ASSERT_TRUE(waitFor([&] { return !dialog; }));

    view->selectTab(DailyContentManagementView::CreateTab);
    view->titleField()->setText(marked);
    view->descriptionField()->setText(QStringLiteral("<b>Açıklama</b>"));
    // The phone preview shows the marked title and description in separate labels, and the form's
    // share preview shows them once.
    EXPECT_GE(labelsWithTags(view->mobilePreview()), 2);
    EXPECT_EQ(labelsWithTags(view->formSharePreview()), 1);
    view->selectTab(DailyContentManagementView::ShareTab);
    // On the share tab, the live preview repeats the form's share text in one label.
    EXPECT_EQ(labelsWithTags(view->livePreview()), 1);
}

// Seven cards with createdAt 9000 - i, so "Kart 0" is the newest and comes first. The widths go
// from wide to narrow and back, so the layout must switch both ways.
TEST_F(DailyScreenTest, PublishedCardsStandInTwoColumnsOnAWideScreen)
{
    for (int i = 0; i < 7; ++i)
        set(QStringLiteral("daily_contents/k%1").arg(i),
            card(QStringLiteral("Kart %1").arg(i), "YKS", 9000 - i));
    const struct
    {
        int width;
        int columns;
        int spacing;
    } cases[] = {{1500, 2, 16}, {1000, 1, 12}, {1280, 2, 16}};
    open(cases[0].width);
    view->selectTab(DailyContentManagementView::PublishedTab);
    ASSERT_TRUE(waitFor([this] { return view->publishedModel()->rowCount() == 7 && tile(3); }));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        window->resize(c.width, 900);
        ASSERT_TRUE(waitFor([&] { return view->width() == c.width; }));
        ASSERT_TRUE(tile(0) && tile(1) && tile(2));
        EXPECT_EQ(view->isWide(), c.columns == 2);
        EXPECT_EQ(view->publishedList()->columnCount(), c.columns);
        // The query's order, row by row.
        EXPECT_EQ(tile(0)->titleText(), QStringLiteral("Kart 0"));
        EXPECT_EQ(tile(1)->titleText(), QStringLiteral("Kart 1"));
        const QRect first = tile(0)->geometry();
        const QRect second = tile(1)->geometry();
        const QRect third = tile(2)->geometry();
        if (c.columns == 2) {
            EXPECT_EQ(second.top(), first.top());
            // QRect::right() is the last pixel inside, so right() + 1 is the edge and the gap
            // measured is exactly the spacing.
            EXPECT_EQ(second.left(), first.right() + 1 + c.spacing);
            EXPECT_EQ(second.size(), first.size());
            EXPECT_EQ(third.left(), first.left());
            EXPECT_EQ(third.top(), first.bottom() + 1 + c.spacing);
            // Two-column tiles keep a width to height ratio of 1.6 within a pixel and are wider
            // than a third of the viewport.
            EXPECT_NEAR(first.width() / 1.6, first.height(), 1);
            EXPECT_GT(first.width(), view->publishedList()->viewport()->width() / 3);
        } else {
            EXPECT_EQ(second.left(), first.left());
            EXPECT_EQ(second.top(), first.bottom() + 1 + c.spacing);
            // A single column takes the full viewport width.
            EXPECT_EQ(first.width(), view->publishedList()->viewport()->width());
        }
    }
}

TEST_F(DailyScreenTest, TheShareCentreShowsTheFormAndTheTwentyNewestCards)
{
    // Ids k00 to k24 get createdAt 1000 + i, so k24 is the newest. Only k24 lacks a share text and
    // a tip and has the unknown colour "mor".
    for (int i = 0; i < 25; ++i) {
        Map c = card(QStringLiteral("Kart %1").arg(i), "YKS", 1000 + i);
        if (i == 24) {
            c.remove("examQuestionTip");
            c.insert("color", "mor");
        } else {
            c.insert("shareText", QStringLiteral("Metin %1").arg(i));
        }
        set(QStringLiteral("daily_contents/k%1").arg(i, 2, 10, QLatin1Char('0')), c);
    }
    // At 1024x640 the view is not wide, and neither the share centre nor the published list exists
    // yet.
    open(1024, 640);
    EXPECT_FALSE(view->isWide());
    // The share centre and the published cards are built when first shown, once.
    EXPECT_EQ(view->livePreview(), nullptr);
    EXPECT_EQ(view->publishedList(), nullptr);
    view->selectTab(DailyContentManagementView::ShareTab);
    content::DailySharePreviewBox *preview = view->livePreview();
    ASSERT_NE(preview, nullptr);
    // Opening the share tab builds only its own preview. There is no copy button while the form is
    // empty, and the preview shows a prompt instead.
    EXPECT_EQ(view->publishedList(), nullptr);
    EXPECT_EQ(view->liveCopyButton(), nullptr);
    EXPECT_TRUE(view->livePreview()->text().startsWith(QStringLiteral("📌 Formu doldurun")));
    // Only the 20 newest cards are listed, from k24 down to k05, so the last one shows "Metin 5".
    ASSERT_TRUE(waitFor([this] { return view->shareTiles().size() == 20; }));
    // The newest card has no share text or tip: the form's empty tip gives the default.
    EXPECT_EQ(view->shareTiles().first()->shareText(),
              expectedShare("YKS", "⭐ Önemli", "Kart 24", "Metin", kDefaultTip));
    EXPECT_EQ(view->shareTiles().first()->color(), QColor(0x22, 0xD3, 0xEE));
    EXPECT_EQ(view->shareTiles().last()->shareText(), QStringLiteral("Metin 5"));

    view->goToFormButton()->click();
    EXPECT_EQ(view->currentTab(), int(DailyContentManagementView::CreateTab));
    view->titleField()->setText(QStringLiteral("Taslak"));
    view->selectTab(DailyContentManagementView::ShareTab);
    // The same preview widget is reused. A title in the form adds the copy button, and a title of
    // only spaces removes it again.
    EXPECT_EQ(view->livePreview(), preview);
    ASSERT_NE(view->liveCopyButton(), nullptr);
    EXPECT_EQ(view->livePreview()->text(), DailyContentCard::shareText(view->form()));
    view->titleField()->setText(QStringLiteral("  "));
    view->selectTab(DailyContentManagementView::ShareTab);
    EXPECT_EQ(view->liveCopyButton(), nullptr);
}

TEST_F(DailyScreenTest, TheWideFormHasNoGapAndTheSearchHintIsWhole)
{
    open(1500, 900);
    ASSERT_TRUE(view->isWide());
    // Lets pending layout requests run before positions are read.
    QApplication::processEvents();

    // The publish button follows the colours at the form's spacing, with no gap between
    // (the preview column beside the form is taller than it).
    const QWidget *picker = view->colorPicker();
    const QWidget *button = view->publishButton();
    ASSERT_TRUE(waitFor([&] { return button->isVisible() && button->height() > 0; }));
    // The colours take the height of their rows of swatches.
    const int pickerBottom = picker->mapTo(view, QPoint(0, picker->heightForWidth(picker->width())))
                                 .y();
    const int buttonTop = button->mapTo(view, QPoint(0, 0)).y();
    EXPECT_EQ(buttonTop - pickerBottom, 16);
    // The published cards' search: 220 wide, its hint whole.
    view->selectTab(DailyContentManagementView::PublishedTab);
    ui::AdminTextField *search = view->searchField();
    ASSERT_TRUE(waitFor([&] { return search->isVisible(); }));
    EXPECT_EQ(search->width(), 220);
    const QLineEdit *edit = search->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    // QLineEdit keeps two pixels free at each side of its text.
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->placeholderText()) + 4, edit->width())
        << edit->width();
}
