/*
 * Test fixture that drives the reports management view against an embedded document store and a
 * stubbed push endpoint. SetUp signs in a staff account and starts the push stub. open builds the
 * view in a fresh window, and the helpers seed admin_requests documents, read back documents and
 * per-user notifications, decode captured pushes, and inspect the current message bar.
 * runOperation clicks, then waits for the view to report that request as finished.
 */
#include "tests/members/requests/requests_fixture.h"

#include "app/members/requests/reports_management_view.h"
#include "app/members/requests/request_card.h"
#include "app/services/fcm_service.h"
#include "app/ui/live_list_model.h"
#include "app/ui/transient_message_bar.h"
#include "platform/firestore/document_reference.h"
#include "tests/stubs/push_stub_setup.h"
#include "tests/stubs/wait_for.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>

namespace veltora::test {

void RequestsFixture::SetUp()
{
    EmbeddedStoreTest::SetUp();
    // If the base setup failed fatally, the store may be unusable, so nothing else is built.
    if (HasFatalFailure())
        return;
    moderator = std::make_unique<SignedInStaff>(storePath(),
                                                QStringLiteral("moderator@veltora.test"),
                                                QStringLiteral("admin"));
    ASSERT_TRUE(startPushStub(pushStub, keys, settings));
    settings.set(QStringLiteral("fcm/clickAction"), QStringLiteral("OPEN_APP"));
    // The token cache is also cleared in TearDown, so a token cached in one test cannot leak into
    // the next.
    services::FcmService::resetTokenCache();
}

void RequestsFixture::TearDown()
{
    services::FcmService::resetTokenCache();
    // The window is released before the base TearDown, so the view it parents is destroyed while
    // the store still exists.
    window.reset();
    moderator.reset();
    EmbeddedStoreTest::TearDown();
}

members::ReportsManagementView *RequestsFixture::open()
{
    auto layout = newWindow();
    window->resize(1280, 900);
    view = new members::ReportsManagementView(window.get());
    layout->addWidget(view);
    window->show();
    return view;
}

bool RequestsFixture::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return veltora::test::waitFor(condition, timeoutMs);
}

QString RequestsFixture::addRequest(firestore::Map fields, qint64 seconds)
{
    // Negative seconds add no timestamp, and an explicit createdAt is kept. Otherwise 5 seconds
    // gives 1'700'000'005'000 ms, so larger offsets sort later.
    if (seconds >= 0 && !fields.contains(QStringLiteral("createdAt")))
        fields.insert(QStringLiteral("createdAt"), firestore::Timestamp::fromMillisecondsSinceEpoch(
                                                       1'700'000'000'000 + seconds * 1000));
    return run(db->collection(QStringLiteral("admin_requests")).add(fields)).id();
}

void RequestsFixture::setDoc(const QString &path, const firestore::Map &fields)
{
    run(db->doc(path).set(fields));
}

firestore::DocumentSnapshot RequestsFixture::doc(const QString &path)
{
    return run(db->doc(path).get());
}

QList<firestore::DocumentSnapshot> RequestsFixture::notifications(const QString &uid)
{
    QList<firestore::DocumentSnapshot> docs = run(db->collection(QStringLiteral("users/") + uid
                                                                 + QStringLiteral("/notifications"))
                                                      .orderBy(QStringLiteral("timestamp"))
                                                      .get())
                                                  .docs();
    return docs;
}

QList<QJsonObject> RequestsFixture::pushes() const
{
    QList<QJsonObject> messages;
    // Each recorded body's "message" object is taken, and a body that is not a JSON object yields
    // an empty object.
    for (const HttpStub::Request &request : pushStub.requests("/v1/"))
        messages.append(QJsonDocument::fromJson(request.body).object().value("message").toObject());
    return messages;
}

QString RequestsFixture::barText() const
{
    ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view);
    // With no bar showing, the result is an empty string, which tests can compare directly.
    return bar ? bar->text() : QString();
}

QColor RequestsFixture::barColor() const
{
    ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view);
    return bar ? bar->background() : QColor();
}

void RequestsFixture::runOperation(const QString &requestId, const std::function<void()> &click)
{
    QSignalSpy finished(view, &members::ReportsManagementView::operationFinished);
    click();
    // Finished signals for other request ids are ignored, and on timeout the failure message names
    // the awaited id.
    ASSERT_TRUE(waitFor([&] {
        for (const QList<QVariant> &args : finished) {
            if (args.at(0).toString() == requestId)
                return true;
        }
        return false;
    })) << requestId.toStdString();
}

members::RequestCard *RequestsFixture::card(const QString &requestId)
{
    // Any tab at or past kCollaborationTab is looked up as tab 0. For example, while
    // kCollaborationTab is current, cards are searched in tab 0.
    return view->cardOf(view->currentTab() < members::ReportsManagementView::kCollaborationTab
                            ? view->currentTab()
                            : 0,
                        requestId);
}

} // namespace veltora::test
