/*
 * Tests the dashboard's dialogs: quick search matching and selection, release notes shown once per
 * stored version, quick notes, the work calendar, and profile settings with their recovery codes.
 * Pure static rules, such as search matching, day keys, name fallbacks, role badges and the copied
 * code list, are checked with plain TEST tables. The other tests use DashboardFixture to sign in,
 * open the dashboard, reach the open dialog through ModalSheet::topmost and drive it. They then
 * wait on the store or the widgets with waitFor. Where an action should write nothing, the test
 * waits on markerDelivered before reading the store.
 */
#include "tests/dashboard/dashboard_fixture.h"

#include "tests/stubs/write_marker.h"

#include "app/dashboard/guncelleme_dialog.h"
#include "app/dashboard/panel_module.h"
#include "app/dashboard/profile_settings_dialog.h"
#include "app/dashboard/quick_notes_dialog.h"
#include "app/dashboard/quick_search_dialog.h"
#include "app/dashboard/work_calendar.h"
#include "app/dashboard/work_calendar_dialog.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "platform/preferences/preferences.h"
#include "tests/stubs/drawn_colour.h"
#include "tests/stubs/log_capture.h"

#include "app/dashboard/dashboard_header.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace veltora::test {

// Shows how match works. It lower-cases with Qt's default mapping and compares plain substrings,
// with no accent or dotless-i folding. So "ozet" finds nothing, and "SIRALAMA" lowers to a dotted
// "siralama", which does not match the dotless title.
TEST(QuickSearchMatch, LowerCaseSubstringWithoutFolding)
{
    const QStringList candidates = dashboard::PanelModule::titles();
    struct Case
    {
        QString query;
        QStringList expected;
    };
    // A query of only spaces returns the whole candidate list unchanged and in order.
    const QList<Case> cases = {
        {QStringLiteral("   "), candidates},
        {QStringLiteral("duyuru"), {QStringLiteral("Duyuru Yönetimi")}},
        {QStringLiteral("ozet"), {}},
        {QStringLiteral("SIRALAMA"), {}},
        {QStringLiteral("sıralama"), {QStringLiteral("Sıralama")}},
        // The dotted capital lowers to the plain i, as the dotted small one reads.
        {QStringLiteral("YÖNETİCİ"),
         {QStringLiteral("Yönetici Sohbeti"), QStringLiteral("Yönetici Kılavuzu")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dashboard::QuickSearchDialog::match(candidates, c.query), c.expected)
            << c.query.toStdString();
    // The padded query still matches titles where the text is not followed by a space, which shows
    // the surrounding spaces are trimmed before matching.
    const QStringList yonet = dashboard::QuickSearchDialog::match(candidates,
                                                                  QStringLiteral(" YÖNET "));
    for (const QString &t : {QStringLiteral("Admin Yönetimi"), QStringLiteral("Anket Yönetimi"),
                             QStringLiteral("Yönetici Sohbeti")})
        EXPECT_TRUE(yonet.contains(t)) << t.toStdString();
}

// The account is granted only two modules, so the search sheet lists just those two, in module
// table order.
TEST_F(DashboardFixture, QuickSearchListsOnlyVisibleModulesAndSelectsByTablePosition)
{
    signIn(adminWith({dashboard::PanelModule::kSummary, dashboard::PanelModule::kQuestions}));
    showDashboard();
    dashboard->header()->toolButton(QStringLiteral("headerSearch"))->click();
    auto *search = ui::ModalSheet::topmost<dashboard::QuickSearchDialog>(dashboard);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->shownTitles(),
              (QStringList{dashboard::PanelModule::kSummary, dashboard::PanelModule::kQuestions}));
    // None of the two shown titles contains this text. The list empties, and the empty-state label
    // becomes visible within the sheet.
    search->input()->setText(QStringLiteral("yönetici"));
    EXPECT_TRUE(search->shownTitles().isEmpty());
    auto *empty = search->findChild<QLabel *>(QStringLiteral("quickSearchEmpty"));
    EXPECT_TRUE(empty->isVisibleTo(search));
    search->input()->setText(QString());
    // Choosing a title selects it by its position in the full module table, not its row among the
    // two shown, and closes the sheet.
    search->choose(dashboard::PanelModule::kQuestions);
    EXPECT_EQ(dashboard->selectedIndex(), 5);
    EXPECT_FALSE(ui::ModalSheet::topmost<dashboard::QuickSearchDialog>(dashboard));
}

// Table of stored preference states. Whatever was stored beforehand, the key always holds the
// current version after the check.
TEST_F(DashboardFixture, ReleaseNotesShowOncePerVersion)
{
    struct Case
    {
        const char *name;
        std::optional<QString> stored; ///< none: never stored
        bool shown;
    };
    const QList<Case> cases = {
        {"never stored", std::nullopt, true},
        {"older version", QStringLiteral("1.0.4"), true},
        {"current version", QStringLiteral("1.0.5"), false},
    };
    // The dialogs anchor to a child of the test window, so they are destroyed with it in TearDown.
    auto *anchor = new QWidget(window.get());
    window->show();
    for (const Case &c : cases) {
        // Clearing the key first keeps each case independent of the value the previous iteration
        // wrote.
        preferences::Preferences::remove(dashboard::GuncellemeDialog::kPreferenceKey);
        if (c.stored)
            preferences::Preferences::setString(dashboard::GuncellemeDialog::kPreferenceKey,
                                                *c.stored);
        dashboard::GuncellemeDialog::checkAndShowOnce(anchor);
        dashboard::GuncellemeDialog *dialog = ui::ModalSheet::topmost<dashboard::GuncellemeDialog>(
            anchor);
        EXPECT_EQ(dialog != nullptr, c.shown) << c.name;
        EXPECT_EQ(preferences::Preferences::getString(dashboard::GuncellemeDialog::kPreferenceKey),
                  QStringLiteral("1.0.5"))
            << c.name;
        // Dismissed so the next iteration's topmost lookup cannot find this case's dialog.
        if (dialog)
            dialog->dismiss();
    }
    // The badge opens the notes whatever is stored, and changes nothing.
    dashboard::GuncellemeDialog *dialog = dashboard::GuncellemeDialog::show(anchor);
    EXPECT_EQ(dialog->findChildren<QLabel *>(QStringLiteral("currentVersionTag")).size(), 1);
    EXPECT_EQ(preferences::Preferences::getString(dashboard::GuncellemeDialog::kPreferenceKey),
              QStringLiteral("1.0.5"));
    // The release notes data holds four version blocks; the first two share a date, and the newest
    // lists six items.
    const QList<dashboard::GuncellemeDialog::VersionBlock> blocks
        = dashboard::GuncellemeDialog::versionBlocks();
    ASSERT_EQ(blocks.size(), 4);
    EXPECT_EQ(blocks.at(0).date, blocks.at(1).date);
    EXPECT_EQ(blocks.at(0).items.size(), 6);
}

TEST_F(DashboardFixture, ReleaseNotesKeepTheirFooterInViewOnASmallWindow)
{
    struct Case
    {
        QSize window;
        int surfaceHeight;
    };
    // At most 760 high; lower windows get their height less a margin of 24 each side.
    const QList<Case> cases = {{{1400, 1000}, 760}, {{1024, 640}, 592}};
    // For the tall window, 1000 less 48 is 952, so the 760 cap applies. For the 640-high window,
    // 640 less 48 gives 592.
    auto *anchor = new QWidget(window.get());
    window->show();
    for (const Case &c : cases) {
        window->resize(c.window);
        dashboard::GuncellemeDialog *dialog = dashboard::GuncellemeDialog::show(anchor);
        EXPECT_EQ(dialog->surface()->height(), c.surfaceHeight) << c.window.height();
        // The surface must lie wholly inside the dialog, and the OK button inside the window, so
        // the footer is never cut off.
        EXPECT_TRUE(dialog->rect().contains(dialog->surface()->geometry())) << c.window.height();
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("changelogOk"));
        // Maps the button's origin into window coordinates, so the containment check compares both
        // rectangles in the same frame.
        const QRect okBox(ok->mapTo(window.get(), QPoint(0, 0)), ok->size());
        EXPECT_TRUE(window->rect().contains(okBox)) << c.window.height();
        dialog->dismiss();
    }
}

TEST_F(DashboardFixture, ReleaseNotesStayUnshownWhenThePreferencesCannotBeWritten)
{
    // A folder where the preferences file belongs: reading finds nothing, writing fails.
    ASSERT_TRUE(QDir().mkpath(preferences::Preferences::filePath()));
    auto *anchor = new QWidget(window.get());
    window->show();
    // Collects log output during the check, so the failure message can be asserted below.
    LogCapture log;
    dashboard::GuncellemeDialog::checkAndShowOnce(anchor);
    // With the version unable to be recorded, the automatic check shows nothing at all.
    EXPECT_EQ(ui::ModalSheet::topmost<dashboard::GuncellemeDialog>(anchor), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("Sürüm kontrol hatası: "))) << log.all().toStdString();
    // The header's badge still opens them.
    EXPECT_NE(dashboard::GuncellemeDialog::show(anchor), nullptr);
    EXPECT_NE(ui::ModalSheet::topmost<dashboard::GuncellemeDialog>(anchor), nullptr);
}

TEST_F(DashboardFixture, QuickNotesSaveTrimmedAndKeepTextOnFailure)
{
    const QString uid = signIn(adminWith({dashboard::PanelModule::kSummary}));
    // Seeds the profile's notes field; the dialog is expected to open with this text.
    update(QStringLiteral("users/") + uid,
           {{QStringLiteral("adminQuickNotes"), QStringLiteral("eski not")}});
    showDashboard();
    dashboard->showQuickNotes();
    ASSERT_TRUE(waitFor(
        [this] { return ui::ModalSheet::topmost<dashboard::QuickNotesDialog>(dashboard); }));
    dashboard::QuickNotesDialog *notes = ui::ModalSheet::topmost<dashboard::QuickNotesDialog>(
        dashboard);
    EXPECT_EQ(notes->editor()->toPlainText(), QStringLiteral("eski not"));
    notes->editor()->setPlainText(QStringLiteral("  yarın toplantı \n"));
    // A guarded pointer, because saving may either close the dialog or delete it; the wait below
    // accepts both.
    QPointer<dashboard::QuickNotesDialog> open(notes);
    notes->saveButton()->click();
    ASSERT_TRUE(waitFor([&open] { return open.isNull() || !open->isOpen(); }));
    // The padded input "  yarın toplantı \n" is stored with leading and trailing whitespace
    // removed.
    EXPECT_EQ(get(QStringLiteral("users/") + uid).get(QStringLiteral("adminQuickNotes")),
              firestore::Value(QStringLiteral("yarın toplantı")));
    EXPECT_EQ(ui::TransientMessageBar::current(dashboard)->text(),
              QStringLiteral("Notlarınız kaydedildi! 📝"));

    // The profile document is gone: the update fails, the typed notes stay.
    dashboard->showQuickNotes();
    ASSERT_TRUE(waitFor(
        [this] { return ui::ModalSheet::topmost<dashboard::QuickNotesDialog>(dashboard); }));
    notes = ui::ModalSheet::topmost<dashboard::QuickNotesDialog>(dashboard);
    // The profile is removed only after the dialog has opened. The dialog has loaded, but the
    // save's update targets a missing document, and a store update on an absent document fails.
    QCoro::waitFor(db()->doc(QStringLiteral("users/") + uid).remove());
    notes->editor()->setPlainText(QStringLiteral("kaybolmasın"));
    // Hides any bar left from the earlier save, so the wait below passes only on a bar raised by
    // this failed save.
    if (ui::TransientMessageBar *earlier = ui::TransientMessageBar::current(notes))
        earlier->hide();
    notes->saveButton()->click();
    // The failure is told in red, and the typed notes stay in the open dialog.
    ASSERT_TRUE(waitFor([notes] {
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(notes);
        return bar && bar->isVisible()
               && bar->text().startsWith(QLatin1String("Notlar kaydedilemedi: "));
    }));
    EXPECT_TRUE(notes->isOpen());
    EXPECT_EQ(notes->editor()->toPlainText(), QStringLiteral("kaybolmasın"));
    EXPECT_FALSE(get(QStringLiteral("users/") + uid).exists());
    ui::TransientMessageBar *bar = ui::TransientMessageBar::current(notes);
    const QColor error = ui::TransientMessageBar::color(ui::TransientMessageBar::Kind::Error);
    // Samples one pixel near the bar's left edge at mid-height, and expects the error kind's
    // colour there.
    EXPECT_TRUE(test::drawsColour(bar, error, QRect(4, bar->height() / 2, 1, 1)));
}

TEST(WorkCalendarKeys, DayKeysAndLabels)
{
    // Day keys are year-month-day with no zero padding: 7 March gives "2026-3-7", while two-digit
    // months and days stay as they are.
    EXPECT_EQ(dashboard::WorkCalendar::dayKey(QDate(2026, 3, 7)), QStringLiteral("2026-3-7"));
    EXPECT_EQ(dashboard::WorkCalendar::dayKey(QDate(2026, 11, 12)), QStringLiteral("2026-11-12"));
    EXPECT_EQ(dashboard::WorkCalendar::dayLabel(QDate(2026, 3, 7)),
              QStringLiteral("7/3/2026 Planı"));
}

// Exercises the calendar's fixed date range, Sunday week start, blank input, trimming, duplicate
// tasks, removal and keyboard selection.
TEST_F(DashboardFixture, WorkCalendarAddsAndRemovesDayTasks)
{
    const QString uid = signIn(adminWith({dashboard::PanelModule::kSummary}));
    showDashboard();
    dashboard::WorkCalendarDialog *calendar = dashboard::WorkCalendarDialog::open(dashboard);
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->calendar()->minimumDate(), QDate(2024, 1, 1));
    EXPECT_EQ(calendar->calendar()->maximumDate(), QDate(2030, 1, 1));
    EXPECT_EQ(calendar->calendar()->firstDayOfWeek(), Qt::Sunday);
    const QDate day(2026, 3, 7);
    calendar->selectDay(day);
    EXPECT_EQ(calendar->dayLabel()->text(), QStringLiteral("7/3/2026 Planı"));
    // Waits for the selected day's plan to finish loading as empty before any task is added.
    ASSERT_TRUE(waitFor([calendar] {
        return calendar->dayState() == dashboard::WorkCalendarDialog::DayState::Empty;
    }));
    // Each day's plan is a document under the user's work_calendar subcollection, keyed by dayKey.
    const QString dayPath = QStringLiteral("users/") + uid
                            + QStringLiteral("/work_calendar/2026-3-7");

    // A blank input writes nothing and stays.
    calendar->input()->setText(QStringLiteral("   "));
    calendar->addTask();
    ASSERT_TRUE(markerDelivered(db()));
    EXPECT_FALSE(get(dayPath).exists());
    EXPECT_EQ(calendar->input()->text(), QStringLiteral("   "));

    // The padded "  rapor yaz " and the plain "rapor yaz" trim to the same task. Each add clears
    // the input, including the duplicate, yet only two tasks end up stored, in first-added order.
    for (const QString &text :
         {QStringLiteral("  rapor yaz "), QStringLiteral("rapor yaz"), QStringLiteral("ara")}) {
        calendar->input()->setText(text);
        calendar->addTask();
        ASSERT_TRUE(waitFor([calendar] { return calendar->input()->text().isEmpty(); }));
    }
    EXPECT_TRUE(waitFor([calendar] { return calendar->shownTasks().size() == 2; }));
    EXPECT_EQ(get(dayPath).get(QStringLiteral("tasks")),
              firestore::Value(
                  firestore::Array{QStringLiteral("rapor yaz"), QStringLiteral("ara")}));
    // A day with stored tasks is marked in the calendar view.
    EXPECT_TRUE(waitFor([calendar, day] { return calendar->calendar()->isMarked(day); }));

    // Removing every task leaves the day document in place and the day still marked, while the
    // dialog shows its empty state.
    calendar->removeTask(QStringLiteral("rapor yaz"));
    calendar->removeTask(QStringLiteral("ara"));
    EXPECT_TRUE(waitFor([calendar] {
        return calendar->dayState() == dashboard::WorkCalendarDialog::DayState::Empty;
    }));
    EXPECT_TRUE(get(dayPath).exists());
    EXPECT_TRUE(calendar->calendar()->isMarked(day));
    EXPECT_TRUE(calendar->findChild<QLabel *>(QStringLiteral("workCalendarEmpty")));

    // The keyboard's arrows choose a day too, and its plan follows.
    auto *view = calendar->calendar()->findChild<QAbstractItemView *>(
        QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(view, nullptr);
    // One Right arrow press moves the selection from 7 to 8 March, and the dialog's selected day
    // and label follow the widget.
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(calendar->calendar()->selectedDate(), day.addDays(1));
    EXPECT_EQ(calendar->selectedDay(), day.addDays(1));
    EXPECT_EQ(calendar->dayLabel()->text(), QStringLiteral("8/3/2026 Planı"));

    // Days outside the range cannot be chosen.
    calendar->selectDay(QDate(2023, 12, 31));
    // 31 December 2023 lies before the minimum date, so the selection stays on 8 March.
    EXPECT_EQ(calendar->selectedDay(), day.addDays(1));
}

TEST(ProfileSettingsRules, NameBadgeAndCopiedList)
{
    using firestore::Map;
    const Map blank{{QStringLiteral("displayName"), QStringLiteral("   ")}};
    // A blank display name falls back to the account name, then to the part of the email before
    // the at sign, and then to a fixed default.
    EXPECT_EQ(dashboard::ProfileSettingsDialog::initialName(blank, QStringLiteral("Hesap"),
                                                            QStringLiteral("a@b.c")),
              QStringLiteral("Hesap"));
    EXPECT_EQ(dashboard::ProfileSettingsDialog::initialName(blank, QString(),
                                                            QStringLiteral("ayse@b.c")),
              QStringLiteral("ayse"));
    EXPECT_EQ(dashboard::ProfileSettingsDialog::initialName(blank, QString(), QString()),
              QStringLiteral("Yönetici"));
    // A missing role gives the ADMIN badge; any other role is shown upper-cased.
    const QList<QPair<Map, QString>> badges = {
        {{}, QStringLiteral("ADMIN")},
        {{{QStringLiteral("role"), QStringLiteral("yonetici")}}, QStringLiteral("YONETICI")},
        {{{QStringLiteral("role"), QStringLiteral("yazar")}}, QStringLiteral("YAZAR")},
    };
    for (const auto &[profile, badge] : badges)
        EXPECT_EQ(dashboard::ProfileSettingsDialog::roleBadge(profile), badge);
    const firestore::Array codes = {
        Map{{QStringLiteral("code"), QStringLiteral("AAAA-BBBB")}, {QStringLiteral("isUsed"), true}},
        Map{{QStringLiteral("code"), QStringLiteral("CCCC-DDDD")},
            {QStringLiteral("isUsed"), false}},
    };
    // The copied text is a header line, then one line per code tagged used or usable, then a
    // closing line. remainingCodes counts only the unused entries, 1 of these 2.
    EXPECT_EQ(dashboard::ProfileSettingsDialog::copyAllText(codes),
              QStringLiteral("--- VELTORA KURTARMA KODLARI ---\nAAAA-BBBB [KULLANILDI]\n"
                             "CCCC-DDDD [KULLANILABİLİR]\n(Her kod tek kullanımlıktır.)"));
    EXPECT_EQ(dashboard::ProfileSettingsDialog::remainingCodes(codes), 1);
}

// Covers the first code set, the empty-name no-op and the trimmed name written to every place it
// is kept.
TEST_F(DashboardFixture, ProfileSettingsSaveTheNameAndCreateCodes)
{
    const QString uid = signIn(adminWith({dashboard::PanelModule::kSummary}));
    showDashboard();
    dashboard->showProfileSettings();
    ASSERT_TRUE(waitFor(
        [this] { return ui::ModalSheet::topmost<dashboard::ProfileSettingsDialog>(dashboard); }));
    dashboard::ProfileSettingsDialog *profile
        = ui::ModalSheet::topmost<dashboard::ProfileSettingsDialog>(dashboard);
    EXPECT_EQ(profile->nameInput()->text(), QStringLiteral("Ayşe Kaya"));
    // Before any codes exist the remaining-codes counter is hidden.
    EXPECT_FALSE(profile->counter()->isVisibleTo(profile));

    profile->findChild<QPushButton *>(QStringLiteral("profileCreateCodes"))->click();
    ASSERT_TRUE(waitFor([profile] { return profile->codes().size() == 6; }));
    EXPECT_EQ(profile->counter()->text(), QStringLiteral("Kalan: 6 / 6"));
    // The codes shown in the dialog are exactly the array stored on the profile, in the same
    // order.
    EXPECT_EQ(get(QStringLiteral("users/") + uid).get(QStringLiteral("recoveryCodes")).toArray(),
              profile->codes());

    // A blank name does nothing; a padded one is stored trimmed everywhere.
    profile->nameInput()->setText(QStringLiteral("   "));
    profile->save();
    ASSERT_TRUE(markerDelivered(db()));
    EXPECT_TRUE(profile->isOpen());
    profile->nameInput()->setText(QStringLiteral("  Ayşe Yılmaz "));
    QPointer<dashboard::ProfileSettingsDialog> open(profile);
    profile->save();
    ASSERT_TRUE(waitFor([&open] { return open.isNull() || !open->isOpen(); }));
    const QString name = QStringLiteral("Ayşe Yılmaz");
    const QString field = QStringLiteral("displayName");
    // The trimmed name reaches the private profile, the public profile and the signed-in user's
    // display name.
    EXPECT_EQ(get(QStringLiteral("users/") + uid).get(field).toString(), name);
    EXPECT_EQ(get(QStringLiteral("public_profiles/") + uid).get(field).toString(), name);
    EXPECT_EQ(auth()->currentUser()->displayName, name);
    EXPECT_EQ(ui::TransientMessageBar::current(dashboard)->text(),
              QStringLiteral("Profil bilgileriniz başarıyla güncellendi! ✅"));
}

// Starts from a profile whose six recovery codes are all used, with the role overridden from
// admin.
TEST_F(DashboardFixture, ProfileSettingsShowUsedCodesAndKeepThemWhenRenewalIsCancelled)
{
    firestore::Array codes;
    for (int i = 0; i < 6; ++i) {
        codes << firestore::Map{{QStringLiteral("code"), QStringLiteral("AAAA-%1").arg(1000 + i)},
                                {QStringLiteral("isUsed"), true}};
    }
    firestore::Map profile = adminWith({dashboard::PanelModule::kSummary});
    profile.insert(QStringLiteral("recoveryCodes"), codes);
    // insert replaces the admin role set by adminWith, so the badge below reflects the
    // head-manager role.
    profile.insert(QStringLiteral("role"), QStringLiteral("yonetici"));
    const QString uid = signIn(profile);
    showDashboard();
    dashboard->showProfileSettings();
    ASSERT_TRUE(waitFor(
        [this] { return ui::ModalSheet::topmost<dashboard::ProfileSettingsDialog>(dashboard); }));
    dashboard::ProfileSettingsDialog *dialog
        = ui::ModalSheet::topmost<dashboard::ProfileSettingsDialog>(dashboard);
    // With no usable codes left, the counter reads 0 of 6 and is drawn in red, not green.
    EXPECT_EQ(dialog->counter()->text(), QStringLiteral("Kalan: 0 / 6"));
    EXPECT_TRUE(test::drawsColour(dialog->counter(), ui::Theme::red()));
    EXPECT_FALSE(test::drawsColour(dialog->counter(), ui::Theme::green()));
    // Every used code gets a used tile, and no copy button is offered for any of them.
    EXPECT_EQ(dialog->findChildren<QWidget *>(QStringLiteral("codeTileUsed")).size(), 6);
    EXPECT_TRUE(dialog->findChildren<QWidget *>(QStringLiteral("codeCopy")).isEmpty());
    auto *badge = dialog->findChild<QLabel *>(QStringLiteral("profileRoleBadge"));
    EXPECT_EQ(badge->text(), QStringLiteral("YONETICI"));
    EXPECT_TRUE(test::drawsColour(badge, ui::Theme::amber()));
    EXPECT_FALSE(test::drawsColour(badge, ui::Theme::indigo()));

    // copyAll copies the whole list, so all six codes appear tagged as used.
    dialog->copyAll();
    EXPECT_EQ(QApplication::clipboard()->text().count(QStringLiteral(" [KULLANILDI]")), 6);

    // Cancelling the question for a new set keeps the stored set and the list.
    dialog->createCodes(true);
    ASSERT_TRUE(waitFor([this] { return ui::ModalSheet::topmost<ui::ConfirmSheet>(dashboard); }));
    ui::ModalSheet::topmost<ui::ConfirmSheet>(dashboard)->answer(false);
    ASSERT_TRUE(markerDelivered(db()));
    EXPECT_EQ(dialog->codes(), codes);
    EXPECT_EQ(get(QStringLiteral("users/") + uid).get(QStringLiteral("recoveryCodes")).toArray(),
              codes);

    // Yes replaces the set; every new code is usable.
    dialog->createCodes(true);
    ASSERT_TRUE(waitFor([this] { return ui::ModalSheet::topmost<ui::ConfirmSheet>(dashboard); }));
    ui::ModalSheet::topmost<ui::ConfirmSheet>(dashboard)->answer(true);
    ASSERT_TRUE(waitFor([dialog, &codes] { return dialog->codes() != codes; }));
    EXPECT_EQ(dialog->counter()->text(), QStringLiteral("Kalan: 6 / 6"));
    EXPECT_EQ(ui::TransientMessageBar::current(dialog)->text(),
              QStringLiteral("Yeni 6 adet kurtarma kodu üretildi ve eskiler geçersiz kılındı! ✅"));
}

} // namespace veltora::test
