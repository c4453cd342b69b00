// The leaderboard through the real screen on the embedded store: order and filters
// against a reference ordering computed here, the search and its places, the
// missing-index view and the row actions.
#include "app/members/ranking/ranking_actions_dialog.h"
#include "app/members/ranking/ranking_card.h"
#include "app/members/ranking/ranking_rules.h"
#include "app/members/ranking/ranking_store.h"
#include "app/members/ranking/ranking_view.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/missing_index_view.h"
#include "app/ui/transient_message_bar.h"
#include "app/ui/turkish_text.h"
#include "tests/members/member_store_fixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QToolButton>

#include <algorithm>

using namespace veltora;
using namespace veltora::members;
using firestore::Map;
using firestore::Value;

namespace {

struct Profile
{
    QString id;
    QString name;
    QString email;
    QString role;
    QString exam; ///< empty: no field
    int tier;     ///< -1: no field
    std::optional<qint64> xp;
};

class RankingScreenTest : public test::MemberStoreFixture
{
protected:
    void SetUp() override
    {
        test::MemberStoreFixture::SetUp();
        const QStringList names = {"Şule Çelik",  "Ümit Işık",   "İlker Öz",   "Ayşe Kaya",
                                   "Çağla Şahin", "Oğuz Yıldız", "Işıl Güneş", "Büşra Ak"};
        const QStringList exams = {"kpss_lisans", "kpss_onlisans", "yks_tyt", "yks_tyt_ayt", "",
                                   "bilinmeyen"};
        const QStringList roles = {"user", "user", "user", "ogretmen", "user", "admin"};
        QList<QPair<QString, Map>> docs;
        // A fixed pattern with ties, missing fields and every role.
        for (int i = 0; i < 48; ++i) {
            Profile p{QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')),
                      names[i % names.size()] + QStringLiteral(" %1").arg(i),
                      QStringLiteral("uye%1@veltora.test").arg(i),
                      roles[i % roles.size()],
                      exams[(i / 2) % exams.size()],
                      i % 7 == 0 ? -1 : i % 5,
                      i % 11 == 0 ? std::nullopt : std::optional<qint64>((i * 37) % 400)};
            profiles.append(p);
            Map data{{"displayName", p.name}, {"email", p.email}, {"role", p.role}};
            if (!p.exam.isEmpty())
                data.insert("examType", p.exam);
            if (p.tier >= 0)
                data.insert("premiumTier", p.tier);
            Map g{{"level", i % 9 + 1}};
            if (p.xp)
                g.insert("xp", *p.xp);
            data.insert("gamificationData", g);
            docs.append({"public_profiles/" + p.id, data});
        }
        setMany(docs);
    }

    void TearDown() override
    {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::MemberStoreFixture::TearDown();
    }

    /// The leaderboard as it must be: members with an xp, filtered, highest first, ties by
    /// id from the last, then the search on lower-cased name or address.
    QStringList reference(const QString &exam, const QString &package, const QString &search)
    {
        QList<Profile> out;
        for (const Profile &p : profiles) {
            if (p.role != "user" || !p.xp)
                continue;
            if (exam != "all" && p.exam != exam)
                continue;
            if (package != "all" && p.tier != package.toInt())
                continue;
            out.append(p);
        }
        std::sort(out.begin(), out.end(), [](const Profile &a, const Profile &b) {
            return *a.xp != *b.xp ? *a.xp > *b.xp : a.id > b.id;
        });
        QStringList ids;
        for (const Profile &p : out) {
            if (ui::TurkishText::toLower(p.name).contains(search)
                || ui::TurkishText::toLower(p.email).contains(search))
                ids << p.id;
        }
        return ids;
    }

    RankingView *open()
    {
        view = std::make_unique<RankingView>();
        view->resize(1280, 720);
        view->show();
        EXPECT_TRUE(waitFor([this] { return ready(); }));
        return view.get();
    }

    bool ready() const { return view->model()->state() == ui::LiveListModel::State::Ready; }

    /// Waits for the next delivery after `change`.
    void change(const std::function<void()> &action)
    {
        int deliveries = 0;
        QMetaObject::Connection c = QObject::connect(view->model(), &ui::LiveListModel::delivered,
                                                     view.get(), [&] { ++deliveries; });
        action();
        EXPECT_TRUE(waitFor([&] { return deliveries > 0; }));
        QObject::disconnect(c);
    }

    QStringList rowIds() const
    {
        QStringList ids;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            ids << view->model()->idAt(row);
        return ids;
    }

    /// Waits until the rows are `expected`, reading every further page as the list would
    /// (the list itself reads on while a search's matches do not fill it).
    ::testing::AssertionResult showsAll(const QStringList &expected)
    {
        const bool shown = waitFor([&] {
            if (!ready())
                return false;
            if (view->model()->canLoadMore()) {
                view->model()->loadMore();
                return false;
            }
            return rowIds() == expected;
        });
        if (shown)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "rows " << rowIds().join(',').toStdString()
                                             << ", expected " << expected.join(',').toStdString();
    }

    /// Types `text` into the search field and waits for the search's first answer.
    void search(const QString &text)
    {
        view->searchField()->setText(text);
        EXPECT_TRUE(waitFor([this] { return ready(); }));
    }

    QList<RankingCard *> cards() const
    {
        view->list()->layoutCards();
        QList<RankingCard *> out;
        for (QWidget *c : view->list()->cards())
            out << static_cast<RankingCard *>(c);
        return out;
    }

    /// `count` more members, all below the others and tied seven by seven, each with a
    /// field no row shows; their addresses are "uye<n>@uye.test".
    void addLowMembers(int count)
    {
        QList<QPair<QString, Map>> docs;
        for (int i = 0; i < count; ++i) {
            Profile p{QStringLiteral("q%1").arg(i, 2, 10, QLatin1Char('0')),
                      QStringLiteral("Alt Üye %1").arg(i),
                      QStringLiteral("uye%1@uye.test").arg(i),
                      "user",
                      i % 3 == 0 ? "yks_tyt" : "kpss_lisans",
                      i % 2,
                      -(i / 7) - 1};
            profiles.append(p);
            docs.append({"public_profiles/" + p.id,
                         Map{{"displayName", p.name},
                             {"email", p.email},
                             {"role", p.role},
                             {"examType", p.exam},
                             {"premiumTier", p.tier},
                             {"bio", QString(2000, QLatin1Char('x'))},
                             {"gamificationData", Map{{"xp", *p.xp}, {"level", 2}}}}});
        }
        setMany(docs);
    }

    QList<Profile> profiles;
    std::unique_ptr<RankingView> view;
};

TEST_F(RankingScreenTest, ASearchCoversEveryRankedMemberNotOnlyTheLoadedPage)
{
    addLowMembers(59);
    open();
    ASSERT_EQ(view->model()->rowCount(), RankingView::kPageSize);
    ASSERT_EQ(view->model()->rowOf("q55"), -1); // below the first page

    search("UYE55");
    // The list reads on by itself until its match is found and the ranking ends.
    ASSERT_TRUE(waitFor([&] { return view->model()->rowCount() == 1; }));
    EXPECT_EQ(view->model()->idAt(0), "q55");
    QList<RankingCard *> shown = cards();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->nameText().toStdString(), "Alt Üye 55");
    EXPECT_EQ(shown[0]->placeText().toStdString(), "🥇");
    EXPECT_EQ(shown[0]->figureTexts().join('|').toStdString(), "KPSS Lisans|Level 2|-8 XP");
    EXPECT_TRUE(waitFor([&] { return !view->model()->canLoadMore(); }));

    // Every match of the whole ranking under a filter, in order; then nothing passes.
    change([&] { view->setExam("yks_tyt"); });
    EXPECT_TRUE(showsAll({}));
    search("@uye.test");
    EXPECT_TRUE(showsAll(reference("yks_tyt", "all", "@uye.test")));
    search("kimse");
    EXPECT_TRUE(showsAll({}));
    view->list()->layoutCards();
    EXPECT_EQ(view->list()->shownEmptyText().toStdString(),
              "Filtrelere uygun kullanıcı bulunamadı.");

    // A failing read shows the index view; without a search the board pages again.
    backend->failing = {"public_profiles"};
    backend->error = firestore::FirestoreException("failed-precondition", "index needed");
    view->searchField()->setText("uye5");
    ASSERT_TRUE(waitFor([&] { return view->showsMissingIndex(); }));
    backend->failing.clear();
    change([&] { view->setExam("all"); });
    search("");
    EXPECT_FALSE(view->showsMissingIndex());
    EXPECT_EQ(view->model()->rowCount(), RankingView::kPageSize);
    EXPECT_TRUE(view->model()->canLoadMore());
}

// A search is live: a member who comes to match, changes or stops matching is shown as
// written, without a new search; the search's listener replaces the board's, and a new
// text or a cleared one replaces it in turn.
TEST_F(RankingScreenTest, ASearchFollowsWritesLiveAndLeavesNoListenerBehind)
{
    addLowMembers(40); // the member renamed below stands past the first page
    open();
    EXPECT_EQ(backend->listening("public_profiles"), 1);
    search("Yıldız");
    const QStringList matches = reference("all", "all", "yıldız");
    ASSERT_FALSE(matches.isEmpty());
    ASSERT_TRUE(showsAll(matches));
    EXPECT_EQ(backend->listening("public_profiles"), 1);

    const struct
    {
        const char *name;
        std::function<void()> write;
        QStringList expected;
    } steps[] = {
        {"a new member who matches",
         [&] {
             set("public_profiles/new", {{"displayName", "Yeni Yıldız"},
                                         {"email", "yeni@veltora.test"},
                                         {"role", "user"},
                                         {"gamificationData", Map{{"xp", 5000}}}});
         },
         QStringList{"new"} + matches},
        {"a shown member renamed out of the search",
         [&] {
             QCoro::waitFor(db->doc("public_profiles/new").update({{"displayName", "Başka"}}));
         },
         matches},
        {"a member far down renamed into it",
         [&] {
             QCoro::waitFor(
                 db->doc("public_profiles/q39").update({{"displayName", "Alt Yıldız"}}));
         },
         matches + QStringList{"q39"}},
        {"a match whose xp rises moves up",
         [&] {
             QCoro::waitFor(
                 db->doc("public_profiles/q39").update({{"gamificationData.xp", 9000}}));
         },
         QStringList{"q39"} + matches},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.write();
        EXPECT_TRUE(waitFor([&] { return rowIds() == step.expected; }))
            << rowIds().join(',').toStdString();
        const QList<RankingCard *> shown = cards();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown[0]->placeText().toStdString(), "🥇");
    }
    EXPECT_EQ(backend->listening("public_profiles"), 1);

    // Another text and a cleared one each listen anew, the old listener gone.
    search("alt");
    EXPECT_TRUE(waitFor([&] { return rowIds().value(0) == "q39" && rowIds().size() > 1; }));
    EXPECT_EQ(backend->listening("public_profiles"), 1);
    search("");
    EXPECT_EQ(backend->listening("public_profiles"), 1);
    EXPECT_EQ(rowIds().value(0), "q39");
    EXPECT_EQ(rowIds().value(1), "new");
    view.reset();
    EXPECT_EQ(backend->listening("public_profiles"), 0);
}

// Pages of any length, ties longer than a page, and every row with the fields it shows
// (and the address the search compares) alone: the members' long "bio" is never read.
TEST_F(RankingScreenTest, TheSearchCrossesPagesAndTiesAndReadsTheRowFieldsAlone)
{
    addLowMembers(30);
    open();
    const struct
    {
        const char *exam;
        const char *package;
        const char *search;
        int pageSize;
    } cases[] = {
        {"all", "all", "uye", 3},       // ties longer than a page
        {"all", "all", "alt üye 1", 7}, // pages as long as a tie
        {"kpss_lisans", "1", "", 2},    // every member under two filters
        {"yks_tyt", "all", "@uye.test", 1}, {"all", "all", "yok-böyle-biri", 5},
    };
    const QSet<QString> shownFields = {"displayName", "examType", "premiumTier",
                                       "gamificationData", "photoURL", "email"};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.exam) + "/" + c.package + "/" + c.search);
        view->model()->setPageSize(c.pageSize);
        view->setExam(c.exam);
        view->setPackage(c.package);
        search(QString::fromUtf8(c.search));
        EXPECT_TRUE(showsAll(reference(c.exam, c.package, QString::fromUtf8(c.search))));
        for (const firestore::DocumentSnapshot &doc : view->model()->documents()) {
            const Map fields = doc.data();
            for (auto it = fields.cbegin(); it != fields.cend(); ++it)
                EXPECT_TRUE(shownFields.contains(it.key())) << it.key().toStdString();
            const QStringList figures = doc.get("gamificationData").toMap().keys();
            EXPECT_TRUE(figures.isEmpty() || figures == QStringList({"level", "xp"})
                        || figures == QStringList({"xp"}))
                << figures.join(',').toStdString();
            EXPECT_EQ(fields.contains("email"), c.search[0] != 0);
        }
    }
}

TEST_F(RankingScreenTest, OrderAndFiltersMatchTheReference)
{
    open();
    for (const RankingRules::Choice &exam : RankingRules::examFilter()) {
        for (const RankingRules::Choice &package : RankingRules::packageFilter()) {
            change([&] {
                view->examSelector()->comboBox()->activated(
                    view->examSelector()->comboBox()->findText(exam.label));
                view->packageSelector()->comboBox()->activated(
                    view->packageSelector()->comboBox()->findText(package.label));
            });
            ASSERT_TRUE(waitFor([&] { return ready(); }));
            EXPECT_TRUE(showsAll(reference(exam.value, package.value, {})))
                << exam.value.toStdString() << "/" << package.value.toStdString();
        }
    }
}

TEST_F(RankingScreenTest, SearchNarrowsAndPlacesRenumber)
{
    open();
    // The selectors' labels as written, not upper-cased.
    EXPECT_EQ(view->examSelector()->labelText().toStdString(), "Sınav Türü");
    EXPECT_EQ(view->packageSelector()->labelText().toStdString(), "Premium Paket");
    const QStringList all = reference("all", "all", {});
    ASSERT_GE(all.size(), 3);
    QList<RankingCard *> shown = cards();
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown[0]->placeText().toStdString(), "🥇");
    EXPECT_EQ(shown[1]->placeText().toStdString(), "🥈");
    EXPECT_EQ(shown[2]->placeText().toStdString(), "🥉");
    if (shown.size() > 3)
        EXPECT_EQ(shown[3]->placeText().toStdString(), "4");

    const struct
    {
        const char *typed;
        QString needle;
    } cases[] = {
        {"ŞULE", "şule"}, // Turkish casing rule: Ş -> ş
        {"Işık", "işık"}, // I -> i; the dotless ı stays
        {"İLKER", "ilker"},
        {"uye1", "uye1"},     // e-mail address
        {"çelik ", "çelik "}, // a trailing space is kept
        {"yok-böyle-biri", "yok-böyle-biri"},
    };
    for (const auto &c : cases) {
        search(QString::fromUtf8(c.typed));
        EXPECT_EQ(view->searchText(), c.needle) << c.typed;
        const QStringList expected = reference("all", "all", c.needle);
        EXPECT_TRUE(showsAll(expected)) << c.typed;
        if (expected.isEmpty()) {
            view->list()->layoutCards();
            EXPECT_EQ(view->list()->shownEmptyText().toStdString(),
                      "Filtrelere uygun kullanıcı bulunamadı.");
            continue;
        }
        shown = cards();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown[0]->uid(), expected[0]) << c.typed;
        EXPECT_EQ(shown[0]->placeText().toStdString(), "🥇") << c.typed;
    }
}

TEST_F(RankingScreenTest, RowFiguresBadgesAndTheEmptyBoard)
{
    set("public_profiles/top", {{"displayName", "Zirve"},
                                {"role", "user"},
                                {"premiumTier", 4},
                                {"examType", "yks_tyt_ayt"},
                                {"gamificationData", Map{{"xp", 100000}}}});
    open();
    QList<RankingCard *> shown = cards();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown[0]->nameText().toStdString(), "Zirve");
    EXPECT_EQ(shown[0]->badgeText().toStdString(), "Normal Üye");
    EXPECT_EQ(shown[0]->figureTexts().join('|').toStdString(), "YKS TYT-AYT|Level 1|100000 XP");

    // A live change of xp moves the row and renumbers the places.
    QCoro::waitFor(db->doc("public_profiles/top").update({{"gamificationData.xp", -1}}));
    ASSERT_TRUE(waitFor([&] {
        const QList<RankingCard *> now = cards();
        return !now.isEmpty() && now[0]->uid() != "top" && now[0]->placeText() == "🥇";
    }));

    change([&] { view->setExam("kpss_ortaogretim"); });
    EXPECT_EQ(view->model()->rowCount(), 0);
    EXPECT_EQ(view->list()->shownEmptyText().toStdString(), "Sıralama verisi bulunamadı.");
}

// The premium badge stands right after the name, however short; a name longer than the
// row is cut and the badge still shows beside it.
TEST_F(RankingScreenTest, ThePremiumBadgeStandsBesideTheName)
{
    const QString longName = QStringLiteral("Çok Uzun Bir Ad ").repeated(12).trimmed();
    const struct
    {
        const char *id;
        QString name;
        qint64 xp;
    } cases[] = {
        {"short", QStringLiteral("Ali"), 100002},
        {"long", longName, 100001},
    };
    for (const auto &c : cases)
        set(QStringLiteral("public_profiles/") + c.id, {{"displayName", c.name},
                                                        {"role", "user"},
                                                        {"premiumTier", 2},
                                                        {"gamificationData", Map{{"xp", c.xp}}}});
    open();
    const QList<RankingCard *> shown = cards();
    ASSERT_GE(shown.size(), 2);
    for (int i = 0; i < 2; ++i) {
        RankingCard *card = shown[i];
        SCOPED_TRACE(cases[i].id);
        ASSERT_EQ(card->uid(), cases[i].id);
        EXPECT_EQ(card->badgeText(), QStringLiteral("Yıllık Paket"));
        // Where the name's drawn text ends, cut or not.
        const QLabel *label = card->nameLabel();
        const int textEnd = label->geometry().left() + label->contentsMargins().left()
                            + label->fontMetrics().horizontalAdvance(label->text());
        const QRect badge = card->badgeLabel()->geometry();
        EXPECT_TRUE(card->badgeLabel()->isVisible());
        EXPECT_GE(badge.left(), textEnd);
        // The row's spacing, and for a cut name the room an ellipsis leaves unfilled.
        const int slack = 6 + label->fontMetrics().horizontalAdvance(QStringLiteral("W"));
        EXPECT_LE(badge.left() - textEnd, slack) << "the badge stands apart from the name";
        EXPECT_LT(badge.right(), card->menuButton()->geometry().left());
        EXPECT_EQ(card->nameLabel()->text() == cases[i].name, i == 0) << "only the long one is cut";
    }
}

TEST_F(RankingScreenTest, AnEmptyStoreSaysSoAtFirstShow)
{
    for (const Profile &p : std::as_const(profiles))
        QCoro::waitFor(db->doc("public_profiles/" + p.id).remove());
    open();
    // The screen names its empty text after the list's first layout; no further layout is
    // asked for here.
    EXPECT_TRUE(waitFor([&] {
        return view->list()->shownEmptyText() == QStringLiteral("Sıralama verisi bulunamadı.");
    })) << view->list()->shownEmptyText().toStdString();
    EXPECT_TRUE(view->list()->cards().isEmpty());
}

TEST_F(RankingScreenTest, AMissingIndexShowsItsViewAndCopiesTheAddress)
{
    const QString address = "https://console.firebase.google.com/v1/r/project/demo/firestore/"
                            "indexes?create_composite=ClZwcm9q";
    backend->failing = {"public_profiles"};
    backend->error
        = firestore::FirestoreException("failed-precondition",
                                        "The query requires an index. You can create it here: "
                                            + address + " (then retry)");
    view = std::make_unique<RankingView>();
    view->resize(1280, 720);
    view->show();
    ASSERT_TRUE(waitFor([&] { return view->showsMissingIndex(); }));
    EXPECT_EQ(view->missingIndexView()->address(), address);
    ASSERT_TRUE(view->missingIndexView()->copyButton()->isVisible());
    view->missingIndexView()->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
    ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text().toStdString(), "İndeks linki kopyalandı! Tarayıcıya yapıştırın. 📋");
    EXPECT_EQ(bar->durationMs(), 4000);

    // An error without an address: the view without the button.
    backend->error = firestore::FirestoreException("unavailable", "The store is closed.");
    change([&] { view->setPackage("2"); });
    ASSERT_TRUE(view->showsMissingIndex());
    EXPECT_TRUE(view->missingIndexView()->address().isEmpty());
    EXPECT_FALSE(view->missingIndexView()->copyButton()->isVisible());

    // Once the query works again, the list is back.
    backend->failing.clear();
    change([&] { view->setPackage("all"); });
    EXPECT_FALSE(view->showsMissingIndex());
    EXPECT_GT(view->model()->rowCount(), 0);
}

TEST_F(RankingScreenTest, RowActionsOnlyShowMessages)
{
    open();
    QList<RankingCard *> shown = cards();
    ASSERT_FALSE(shown.isEmpty());
    const QString uid = shown[0]->uid();
    const QString name = shown[0]->nameText();
    const Map before = get("public_profiles/" + uid).data();
    shown[0]->menuButton()->click();
    auto *dialog = ui::ModalSheet::topmost<RankingActionsDialog>(view.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), name + " için İşlemler");
    dialog->entry("Kullanıcıyı Sustur")->click();
    EXPECT_EQ(ui::ModalSheet::topmost<RankingActionsDialog>(view.get()), nullptr);
    ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), name + " susturuldu (Simülasyon)");
    EXPECT_EQ(get("public_profiles/" + uid).data(), before);
}

} // namespace
