#include "app/members/summary/summary_rules.h"
#include "app/members/summary/summary_view.h"
#include "tests/stubs/embedded_store_test.h"

#include "app/services/generative_model.h"
#include "app/ui/admin_stat_card.h"
#include "app/ui/live_list_model.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/transient_message_bar.h"
#include "platform/firestore/firestore.h"
#include "tests/stubs/http_stub.h"
#include "tests/stubs/test_settings.h"
#include "tests/stubs/wait_for.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace veltora;
using firestore::Map;
using firestore::Timestamp;
using members::SummaryRules;
using members::SummaryView;
using test::HttpStub;

namespace {

/// The text of the first of the parts of a request's content.
QString firstPartText(const QJsonObject &content)
{
    return content.value("parts").toArray().first().toObject().value("text").toString();
}

const QString kKey = QStringLiteral("AIzaTest-abcdefghijklmnopqrstuvwxyz01234");
const QByteArray kPath = "/v1beta/models/gemini-2.5-flash-lite:generateContent";

using veltora::test::waitFor;

QByteArray answerWith(const QString &text)
{
    const QJsonObject part{{QStringLiteral("text"), text}};
    const QJsonObject candidate{{QStringLiteral("content"),
                                 QJsonObject{{QStringLiteral("role"), QStringLiteral("model")},
                                             {QStringLiteral("parts"), QJsonArray{part}}}},
                                {QStringLiteral("finishReason"), QStringLiteral("STOP")}};
    return QJsonDocument(QJsonObject{{QStringLiteral("candidates"), QJsonArray{candidate}}})
        .toJson(QJsonDocument::Compact);
}

/// The summary screen in a 1280x720 window on a temporary embedded store, with the
/// generative-AI service on a local stub whose answer each test chooses.
class SummaryScreenTest : public test::EmbeddedStoreTest
{
protected:
    void SetUp() override
    {
        EmbeddedStoreTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ai.listen());
        ai.route(kPath, [this](const HttpStub::Request &) { return reply; });
        settings.set(QStringLiteral("ai/baseUrl"), ai.baseUrl().toString());
        settings.set(QStringLiteral("ai/apiKey"), kKey);
    }

    void put(const QString &path, const Map &fields) { QCoro::waitFor(db->doc(path).set(fields)); }

    Map stored(const QString &path) const { return QCoro::waitFor(db->doc(path).get()).data(); }

    /// Opens the screen and waits for its first counts and their analysis.
    SummaryView *open(const dashboard::StaffContext &staff = {QStringLiteral("staff-1"),
                                                              QStringLiteral("ayse@veltora.test"),
                                                              QStringLiteral("Ayşe Yönetici"),
                                                              QStringLiteral("yonetici")})
    {
        auto layout = newWindow();
        layout->setContentsMargins(0, 0, 0, 0);
        view = new SummaryView([this](const QString &title) { selected.append(title); }, staff,
                               window.get());
        layout->addWidget(view);
        window->show();
        // The counts, then their analysis (none without a key).
        EXPECT_TRUE(waitFor([this] { return !view->isLoadingStats() && !view->isAnalyzing(); }));
        return view;
    }

    QString ask(const QString &question)
    {
        QSignalSpy answered(view, &SummaryView::answerShown);
        view->questionField()->setText(question);
        view->sendButton()->click();
        EXPECT_TRUE(waitFor([&answered] { return !answered.isEmpty(); }));
        return view->assistantAnswer();
    }

    /// The analysis box's frame colour as drawn: the top edge's middle pixel.
    QColor drawnInsightFrame() const
    {
        QWidget *box = view->insightLabel()->parentWidget();
        const QImage image = box->grab().toImage();
        return image.pixelColor(image.width() / 2, 0);
    }

    test::TestSettings settings;
    HttpStub ai;
    HttpStub::Reply reply{.status = 200, .body = answerWith(QStringLiteral("Sistem sağlıklı."))};
    SummaryView *view = nullptr;
    QStringList selected;
};

bool closeTo(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40
           && qAbs(a.blue() - b.blue()) < 40;
}

} // namespace

TEST_F(SummaryScreenTest, CountsMatchTheStoreAndTilesOpenTheirModules)
{
    for (int i = 0; i < 3; ++i)
        put(QStringLiteral("users/u%1").arg(i),
            {{QStringLiteral("role"), i ? QStringLiteral("user") : QStringLiteral("admin")}});
    put("announcements/a1", {{QStringLiteral("status"), QStringLiteral("pending")}});
    put("announcements/a2", {{QStringLiteral("status"), QStringLiteral("pending")}});
    put("announcements/a3", {{QStringLiteral("status"), QStringLiteral("published")}});
    for (int i = 0; i < 7; ++i) {
        put(QStringLiteral("admin_requests/r%1").arg(i),
            {{QStringLiteral("status"), QStringLiteral("pending")},
             {QStringLiteral("type"), QStringLiteral("report_msg")},
             {QStringLiteral("reporterName"), QStringLiteral("Üye %1").arg(i)}});
    }
    put("admin_requests/done", {{QStringLiteral("status"), QStringLiteral("resolved")}});
    put("teacher_collaborations/t1", {{QStringLiteral("status"), QStringLiteral("pending")}});
    put("teacher_collaborations/t2", {{QStringLiteral("status"), QStringLiteral("approved")}});
    open();

    ASSERT_FALSE(view->isLoadingStats());
    QStringList values;
    for (ui::AdminStatCard *tile : view->tiles())
        values.append(tile->value());
    EXPECT_EQ(values, QStringList({"3", "2", "7", "1"}));
    EXPECT_EQ(view->tileColumns(), 4);
    EXPECT_EQ(view->loadLabel()->text(), QStringLiteral("%24"));
    EXPECT_EQ(view->storageLabel()->text(), QStringLiteral("0.00 GB / 10 GB"));
    EXPECT_EQ(view->insightLabel()->text(), QStringLiteral("Sistem sağlıklı."));
    // Seven pending requests: the box is orange.
    EXPECT_TRUE(closeTo(drawnInsightFrame(), QColor(0xF9, 0x73, 0x16)))
        << drawnInsightFrame().name().toStdString();

    ASSERT_TRUE(waitFor([this] { return view->requestRows().size() == 5; }));
    EXPECT_EQ(view->badgeLabel()->text(), QStringLiteral("5 YENİ"));

    // The analysis asked for the counts shown.
    const QList<HttpStub::Request> asked = ai.requests(kPath);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().headers.value("x-goog-api-key"), kKey.toUtf8());
    const QJsonObject body = QJsonDocument::fromJson(asked.first().body).object();
    EXPECT_EQ(firstPartText(body.value("contents").toArray().first().toObject()),
              SummaryRules::analysisPrompt(7, 3));
    EXPECT_EQ(firstPartText(body.value("systemInstruction").toObject()),
              SummaryView::kSystemInstruction);

    for (ui::AdminStatCard *tile : view->tiles())
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    view->seeAllButton()->click();
    EXPECT_EQ(selected,
              QStringList({"Kullanıcı Yönetimi", "Duyuru Yönetimi", "Raporlar ve Şikayetler",
                           "Raporlar ve Şikayetler", "Raporlar ve Şikayetler"}));
}

TEST_F(SummaryScreenTest, FewPendingRequestsKeepTheBoxBlueWithItsFixedSentence)
{
    settings.set(QStringLiteral("ai/apiKey"), QString());
    put("admin_requests/r1", {{QStringLiteral("status"), QStringLiteral("pending")}});
    open();
    EXPECT_EQ(view->insightLabel()->text(),
              QStringLiteral("Sistem kararlı çalışıyor. Veriler beklenilen sınırlar içerisinde."));
    EXPECT_TRUE(closeTo(drawnInsightFrame(), QColor(0x3B, 0x82, 0xF6)))
        << drawnInsightFrame().name().toStdString();
    EXPECT_TRUE(ai.requests().isEmpty());
    ASSERT_TRUE(waitFor([this] { return view->requestRows().size() == 1; }));
    EXPECT_EQ(view->badgeLabel()->text(), QStringLiteral("1 YENİ"));
}

TEST_F(SummaryScreenTest, AssistantAndAnalysisEndInTheirTextsForEveryAnswer)
{
    struct Case
    {
        const char *name;
        HttpStub::Reply reply;
        QString answer;
        QString insight;
    };
    const QString noTextAnswer = QStringLiteral(
        "İşlem sırasında bir hata oluştu, lütfen sorunuzu tekrar iletir misiniz?");
    const QString failedAnswer = QStringLiteral(
        "Bağlantı hatası oluştu. Lütfen API anahtarını veya internet bağlantınızı kontrol edin.");
    const QString failedInsight = QStringLiteral("Analiz sırasında bağlantı hatası oluştu.");
    const QList<Case> cases = {
        {"answer",
         {.body = answerWith(QStringLiteral("  Rehber bölümüne bakın.\n"))},
         QStringLiteral("  Rehber bölümüne bakın.\n"),
         QStringLiteral("Rehber bölümüne bakın.")},
        {"no text",
         {.body = R"({"candidates":[{"content":{"parts":[]},"finishReason":"STOP"}]})"},
         noTextAnswer,
         QStringLiteral("Analiz yapılamadı.")},
        {"no candidates", {.body = "{}"}, noTextAnswer, QStringLiteral("Analiz yapılamadı.")},
        {"blocked",
         {.body = R"({"promptFeedback":{"blockReason":"SAFETY"}})"},
         failedAnswer,
         failedInsight},
        {"blocked answer",
         {.body = R"({"candidates":[{"finishReason":"SAFETY"}]})"},
         failedAnswer,
         failedInsight},
        {"refused key",
         {.status = 400, .body = R"({"error":{"code":400}})"},
         failedAnswer,
         failedInsight},
        {"429", {.status = 429, .body = "{}"}, failedAnswer, failedInsight},
        {"500", {.status = 500, .body = "{}"}, failedAnswer, failedInsight},
        {"html",
         {.body = "<html>hata</html>", .contentType = "text/html"},
         failedAnswer,
         failedInsight},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reply = c.reply;
        const int before = int(ai.requests(kPath).size());
        EXPECT_EQ(ask(QStringLiteral("  Duyuru nasıl onaylanır?  ")), c.answer);
        EXPECT_TRUE(view->questionField()->text().isEmpty());
        EXPECT_EQ(view->answerLabel()->text(), c.answer);
        // One question, alone and trimmed; nothing retried.
        ASSERT_EQ(ai.requests(kPath).size(), before + 1);
        const QJsonObject body = QJsonDocument::fromJson(ai.requests(kPath).last().body).object();
        const QJsonArray contents = body.value("contents").toArray();
        ASSERT_EQ(contents.size(), 1);
        EXPECT_EQ(firstPartText(contents.first().toObject()),
                  QStringLiteral("Duyuru nasıl onaylanır?"));

        QSignalSpy shown(view, &SummaryView::insightShown);
        view->analysisButton()->click();
        ASSERT_TRUE(waitFor([&shown] { return !shown.isEmpty(); }));
        EXPECT_EQ(view->systemInsight(), c.insight);
        EXPECT_EQ(ai.requests(kPath).size(), before + 2);
    }
}

TEST_F(SummaryScreenTest, ABlankQuestionOrAMissingKeySendsNothing)
{
    open();
    const int before = int(ai.requests(kPath).size());
    view->questionField()->setText(QStringLiteral("   "));
    view->sendButton()->click();
    EXPECT_EQ(view->assistantAnswer(), SummaryView::kInitialAnswer);

    settings.set(QStringLiteral("ai/apiKey"), QString());
    EXPECT_EQ(ask(QStringLiteral("Kuponlar nerede?")), SummaryView::kNoKeyAnswer);
    EXPECT_FALSE(view->answerLabel()->text().contains(kKey));
    EXPECT_EQ(ai.requests(kPath).size(), before);
}

TEST_F(SummaryScreenTest, ResolvingMarksOnlyTheRequestAndRefreshesTheCounts)
{
    put("users/member-1", {{QStringLiteral("examType"), QStringLiteral("kpss_lisans")},
                           {QStringLiteral("isBanned"), false}});
    put("admin_requests/ex1",
        {{QStringLiteral("status"), QStringLiteral("pending")},
         {QStringLiteral("type"), QStringLiteral("exam_change")},
         {QStringLiteral("uid"), QStringLiteral("member-1")},
         {QStringLiteral("displayName"), QStringLiteral("Çağla Öztürk")},
         {QStringLiteral("newExamType"), QStringLiteral("yks_tyt")},
         {QStringLiteral("createdAt"), Timestamp{Timestamp::now().seconds - 3 * 3600, 0}}});
    open();
    ASSERT_EQ(view->counts().pendingRequests, 1);
    ASSERT_TRUE(waitFor([this] { return view->requestRows().size() == 1; }));
    auto line = view->requestRows().first()->findChild<QLabel *>(QStringLiteral("requestLine"));
    EXPECT_EQ(line->property("summaryLine").toString(),
              QStringLiteral("Çağla Öztürk hedef sınavını değiştirmek istiyor."));

    static_cast<QPushButton *>(view->requestRows().first())->click();
    auto dialog = ui::ModalDialog::current(view);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Hedef Sınav Değişimi Talebi"));
    QStringList texts;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Oluşturulma: 3 sa önce")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Çağla Öztürk")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Detay belirtilmemiş.")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Hedef Kullanıcı:")));

    QSignalSpy stats(view, &SummaryView::statsShown);
    QSignalSpy resolved(view, &SummaryView::resolveEnded);
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Çözüldü / Onayla"))
            button->click();
    }
    ASSERT_TRUE(waitFor([&resolved] { return !resolved.isEmpty(); }));
    const Map request = stored(QStringLiteral("admin_requests/ex1"));
    EXPECT_EQ(request.value("status").toString(), QStringLiteral("resolved"));
    EXPECT_EQ(request.value("resolvedBy").toString(), QStringLiteral("Ayşe Yönetici"));
    EXPECT_EQ(request.value("resolvedAt").type(), firestore::Value::Type::Timestamp);
    // The decision itself is not taken here: the member's exam stays.
    EXPECT_EQ(stored(QStringLiteral("users/member-1")).value("examType").toString(),
              QStringLiteral("kpss_lisans"));
    EXPECT_EQ(ui::TransientMessageBar::current(view)->text(),
              QStringLiteral("✅ Talep çözüldü olarak işaretlendi."));
    ASSERT_TRUE(waitFor([&stats] { return !stats.isEmpty(); }));
    EXPECT_EQ(view->counts().pendingRequests, 0);
    ASSERT_TRUE(waitFor([this] { return view->requestRows().isEmpty(); }));
}

TEST_F(SummaryScreenTest, AFailedResolveShowsTheErrorAndKeepsTheRequest)
{
    open({QStringLiteral("staff-2"), QString(), QString(), QStringLiteral("admin")});
    QSignalSpy resolved(view, &SummaryView::resolveEnded);
    view->resolveRequest(QStringLiteral("gone"));
    ASSERT_TRUE(waitFor([&resolved] { return !resolved.isEmpty(); }));
    ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->text().startsWith(QStringLiteral("Hata: "))) << bar->text().toStdString();
    EXPECT_FALSE(QCoro::waitFor(db->doc(QStringLiteral("admin_requests/gone")).get()).exists());
}

TEST(SummaryRulesTest, FiguresAndAges)
{
    EXPECT_EQ(SummaryRules::loadText(0), QStringLiteral("%3"));
    EXPECT_EQ(SummaryRules::loadText(32), QStringLiteral("%99"));
    EXPECT_EQ(SummaryRules::loadText(33), QStringLiteral("%99"));
    EXPECT_EQ(SummaryRules::storageText(1000), QStringLiteral("0.78 GB / 10 GB"));
    EXPECT_FALSE(SummaryRules::insightWarns(5));
    EXPECT_TRUE(SummaryRules::insightWarns(6));

    const Timestamp now{1'800'000'000, 0};
    const struct
    {
        qint64 secondsAgo;
        const char *text;
    } ages[] = {{0, "0 dk önce"},          {59 * 60 + 59, "59 dk önce"},
                {3600, "1 sa önce"},       {24 * 3600 - 1, "23 sa önce"},
                {24 * 3600, "1 gün önce"}, {-120, "0 dk önce"}};
    for (const auto &age : ages) {
        EXPECT_EQ(SummaryRules::formatTimeAgo({now.seconds - age.secondsAgo, 0}, now),
                  QString::fromUtf8(age.text))
            << age.secondsAgo;
    }
}

TEST(SummaryRulesTest, RequestsReadByTheirType)
{
    const auto doc = [](const Map &fields) {
        return firestore::DocumentSnapshot(QStringLiteral("admin_requests/x"), true, fields);
    };
    const struct
    {
        Map fields;
        const char *title;
        const char *line;
        const char *detail;
    } cases[] = {
        {{{"type", "ban_user"}, {"targetEmail", "a@b.c"}, {"reason", "küfür"}},
         "Yasaklama Talebi",
         "a@b.c için küfür",
         "Kullanıcı Yasaklama Talebi"},
        {{{"type", "report_msg"}, {"reporterName", "Işıl"}},
         "Mesaj Şikayeti",
         "Işıl bir mesajı raporladı.",
         "Mesaj Şikayeti Raporu"},
        {{{"type", "suggestion_complaint"}},
         "Geri Bildirim",
         "Yeni bir öneri/şikayet var.",
         "Geri Bildirim / Öneri"},
        {{{"type", "suggestion_complaint"}, {"message", "Karanlık tema"}},
         "Geri Bildirim",
         "Karanlık tema",
         "Geri Bildirim / Öneri"},
        {{{"type", 7}}, "Bilinmeyen Talep", "İçerik yüklenemedi.", "Talep Detayı"},
        {{}, "Bilinmeyen Talep", "İçerik yüklenemedi.", "Talep Detayı"},
    };
    for (const auto &c : cases) {
        const auto row = SummaryRules::requestRow(doc(c.fields));
        EXPECT_EQ(row.title, QString::fromUtf8(c.title));
        EXPECT_EQ(row.line, QString::fromUtf8(c.line));
        EXPECT_EQ(SummaryRules::detailTitle(doc(c.fields)).title, QString::fromUtf8(c.detail));
    }
    EXPECT_EQ(SummaryRules::requester(doc({{"senderEmail", "s@x"}, {"displayName", "D"}})),
              QStringLiteral("s@x"));
    EXPECT_EQ(SummaryRules::requester(doc({})), QStringLiteral("Bilinmeyen Kullanıcı"));
    EXPECT_EQ(SummaryRules::target(doc({{"targetUserName", "Ümit"}})), QStringLiteral("Ümit"));
    EXPECT_EQ(SummaryRules::description(doc({{"message", "m"}, {"content", "c"}})),
              QStringLiteral("m"));
    EXPECT_EQ(SummaryRules::description(doc({{"reason", ""}, {"content", "c"}})),
              QStringLiteral("c"));
}

namespace {

/// The analysis box as the window draws it: the frame's top middle pixel and how many
/// pixels inside the box are bright (the text).
struct DrawnBox
{
    QColor frame;
    int textPixels = 0;
    QRect rect;
};

DrawnBox drawnBox(QWidget *window, QWidget *box)
{
    const QImage image = window->screen()->grabWindow(window->winId()).toImage();
    DrawnBox drawn;
    drawn.rect = QRect(box->mapTo(window, QPoint(0, 0)), box->size());
    if (!image.rect().contains(drawn.rect))
        return drawn;
    drawn.frame = image.pixelColor(drawn.rect.center().x(), drawn.rect.top());
    for (int y = drawn.rect.top() + 4; y < drawn.rect.bottom() - 4; ++y) {
        for (int x = drawn.rect.left() + 4; x < drawn.rect.right() - 4; ++x) {
            if (image.pixelColor(x, y).lightness() > 180)
                ++drawn.textPixels;
        }
    }
    return drawn;
}

} // namespace

TEST_F(SummaryScreenTest, TheAnalysisBoxStaysDrawnAfterAnAnswerAndAScroll)
{
    open();
    window->resize(1024, 640);
    QWidget *box = view->insightLabel()->parentWidget();
    // What the window shows, not a fresh rendering of the box: its text is drawn.
    const auto shown = [&] {
        return drawnBox(window.get(), box);
    };
    ASSERT_TRUE(waitFor([&] { return shown().textPixels > 20; })) << shown().textPixels;

    // A long answer makes the page scroll; scrolled away and back, the box is drawn again.
    reply = {.body = answerWith(QStringLiteral("Uzun bir yanıt. ").repeated(80))};
    ask(QStringLiteral("Nasıl?"));
    QScrollArea *page = nullptr;
    for (QWidget *w = box->parentWidget(); w && !page; w = w->parentWidget())
        page = qobject_cast<QScrollArea *>(w);
    ASSERT_NE(page, nullptr);
    // The answer scrolled to its end and back, then the page, at a user's pace: each
    // step reaches the window before the next.
    auto answerArea = qobject_cast<QScrollArea *>(
        view->answerLabel()->parentWidget()->parentWidget());
    ASSERT_NE(answerArea, nullptr);
    QScrollBar *answerBar = answerArea->verticalScrollBar();
    QScrollBar *bar = page->verticalScrollBar();
    ASSERT_TRUE(waitFor([&] { return answerBar->maximum() > 0 && bar->maximum() > 0; }));
    const int top = shown().rect.top();
    answerBar->setValue(answerBar->maximum());
    QTest::qWait(100);
    answerBar->setValue(0);
    ASSERT_GT(shown().textPixels, 20);
    bar->setValue(bar->maximum());
    QTest::qWait(100);
    ASSERT_TRUE(waitFor([&] { return shown().rect.top() < top && shown().textPixels > 20; }))
        << shown().textPixels;
    bar->setValue(0);
    ASSERT_TRUE(waitFor([&] { return shown().rect.top() == top && shown().textPixels > 20; }))
        << shown().textPixels;
    EXPECT_TRUE(closeTo(shown().frame, QColor(0x3B, 0x82, 0xF6)))
        << shown().frame.name().toStdString();
}
