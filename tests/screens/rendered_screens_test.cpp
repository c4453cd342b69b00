#include "tests/screens/known_screen_failures.h"
#include "tests/screens/screen_checks.h"
#include "tests/screens/screen_table.h"
#include "tests/screens/screen_typing.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/admin_sidebar.h"
#include "app/session/bool_notifier.h"
#include "app/session/int_notifier.h"
#include "app/session/session_state.h"
#include "app/ui/modal_sheet.h"
#include "app/ui/theme.h"
#include "platform/auth/auth.h"
#include "platform/auth/embedded_account_admin.h"
#include "tests/stubs/embedded_test_app.h"
#include "tests/stubs/wait_for.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QHBoxLayout>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>

namespace veltora::test {

namespace {

constexpr int kLongTextLength = 300;
constexpr qint64 kLongFigure = 4872615;

/// Fields whose texts come from outside: names, titles, e-mail addresses and what people
/// wrote. Their values become long texts in the long-content variant.
const QSet<QString> &longTextFields()
{
    static const QSet<QString> fields{"title",         "testtitle",  "tasktitle",    "displayname",
                                      "name",          "fullname",   "email",        "targetemail",
                                      "reporteremail", "text",       "question",     "questiontext",
                                      "description",   "reason",     "message",      "reportername",
                                      "authorname",    "adminname",  "sendername",   "usercomment",
                                      "summary",       "solution",   "solutiontext", "note",
                                      "customnote",    "content",    "author",       "body",
                                      "subtitle",      "device",     "code",         "authortitle",
                                      "bio",           "videotitle", "label"};
    return fields;
}

/// Fields holding figures that grow with the panel's use.
bool isFigureField(const QString &key)
{
    static const QSet<QString> fields{"xp",    "veltorapoints", "currentuses", "maxuses",
                                      "likes", "price",         "stock",       "points",
                                      "coins", "views",         "score"};
    const QString lower = key.toLower();
    return fields.contains(lower) || lower.endsWith(QLatin1String("count"));
}

} // namespace

void ScreenContext::set(const QString &path, const firestore::Map &data) const
{
    QCoro::waitFor(db()->doc(path).set(lengthened(data)));
}

QString ScreenContext::add(const QString &collection, const firestore::Map &data) const
{
    const firestore::DocumentReference ref = db()->collection(collection).doc();
    QCoro::waitFor(ref.set(lengthened(data)));
    return ref.id();
}

QString ScreenContext::text(const QString &usual) const
{
    if (!m_longContent)
        return usual;
    const qsizetype at = usual.indexOf(QLatin1Char('@'));
    const QString domain = at >= 0 ? usual.mid(at) : QString();
    QString letters = (at >= 0 ? usual.left(at) : usual);
    letters.remove(QLatin1Char(' '));
    if (letters.isEmpty())
        letters = QStringLiteral("Işıklıoğlu");
    QString text;
    while (text.size() < kLongTextLength - domain.size())
        text += letters;
    text.truncate(kLongTextLength - domain.size());
    return text + domain;
}

QString ScreenContext::typed(const QString &usual) const
{
    return m_typedInput ? ScreenTyping::longRunFor(usual) : usual;
}

QString ScreenContext::typedName(const QString &usual) const
{
    return m_typedInput ? ScreenTyping::longName() : usual;
}

qint64 ScreenContext::figure(qint64 usual) const
{
    return m_longContent ? kLongFigure : usual;
}

firestore::Map ScreenContext::lengthened(const firestore::Map &data) const
{
    if (!m_longContent)
        return data;
    firestore::Map out = data;
    for (auto it = out.begin(); it != out.end(); ++it) {
        const firestore::Value &value = it.value();
        if (value.type() == firestore::Value::Type::Map) {
            it.value() = lengthened(value.toMap());
        } else if (value.type() == firestore::Value::Type::String
                   && longTextFields().contains(it.key().toLower())
                   && !value.toString().isEmpty()) {
            it.value() = text(value.toString());
        } else if (value.type() == firestore::Value::Type::Integer && isFigureField(it.key())) {
            it.value() = figure(value.toInt());
        }
    }
    return out;
}

bool ScreenContext::dashboardShown(dashboard::AdminDashboard *dashboard) const
{
    if (!waitFor(
            [dashboard] { return dashboard->view() == dashboard::AdminDashboard::View::Frame; }))
        return false;
    // The start checks run on the first frame after the show.
    QTest::qWait(50);
    for (ui::ModalSheet *sheet : ui::ModalSheet::openSheets(dashboard))
        sheet->dismiss();
    return waitFor([dashboard] { return ui::ModalSheet::openSheets(dashboard).isEmpty(); });
}

bool ScreenContext::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return veltora::test::waitFor(condition, timeoutMs);
}

namespace {

const QString kPassword = QStringLiteral("Ekran-Kontrol-2024!");

/// A fresh embedded store with a head manager signed in.
class StoreContext : public ScreenContext
{
public:
    StoreContext(bool longContent, bool typedInput)
        : ScreenContext(longContent, typedInput)
    {
        session::SessionState::isSession2faVerified().setValue(true);
        session::SessionState::sessionTimeNotifier().setValue(
            session::SessionState::kIdleLimitSeconds);
        const QString email = QStringLiteral("ilker@veltora.test");
        auth::EmbeddedAccountAdmin accounts(m_store.storePath());
        m_uid = QCoro::waitFor(
                    accounts.createUser(email, kPassword, QStringLiteral("İlker Şahin Güçlü")))
                    .uid;
        set(QStringLiteral("users/") + m_uid,
            {{QStringLiteral("role"), staffRole()},
             {QStringLiteral("displayName"), QStringLiteral("İlker Şahin Güçlü")},
             {QStringLiteral("email"), email}});
        QCoro::waitFor(auth::Auth::instance()->signInWithEmailAndPassword(email, kPassword));
    }

    ~StoreContext() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        session::SessionState::isSession2faVerified().setValue(false);
    }

    bool isValid() const { return m_store.isValid() && !m_uid.isEmpty(); }
    QString staffUid() const override { return m_uid; }
    QString staffRole() const override { return QStringLiteral("yonetici"); }

private:
    EmbeddedTestApp m_store;
    QString m_uid;
};

/// How a screen is drawn besides its size.
enum class Variant {
    Usual,       ///< the sidebar collapsed, the usual texts
    SidebarOpen, ///< the dashboard's sidebar expanded
    LongContent, ///< the sidebar expanded, long names and titles and large figures
    TypedInput,  ///< the sidebar expanded, long texts typed into every field
};

struct Case
{
    ScreenEntry entry;
    QSize size;
    Variant variant = Variant::Usual;

    bool sidebarOpen() const
    {
        return variant != Variant::Usual && !entry.dialog && !entry.wholeWindow;
    }
    QString key() const
    {
        QString key = entry.name + QLatin1Char('@') + QString::number(size.width())
                      + QLatin1Char('x') + QString::number(size.height());
        if (variant == Variant::SidebarOpen)
            key += QStringLiteral("+sidebar");
        else if (variant == Variant::LongContent)
            key += QStringLiteral("+long");
        else if (variant == Variant::TypedInput)
            key += QStringLiteral("+typed");
        return key;
    }
    /// The key with only letters, digits and underscores.
    QString fileName() const
    {
        QString name = key();
        for (QChar &ch : name) {
            if (!ch.isLetterOrNumber() || ch.unicode() > 127)
                ch = QLatin1Char('_');
        }
        return name;
    }
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.key().toStdString();
}

/// Every page and dialog at the usual size and at the smallest one; a page also at the
/// smallest size with the sidebar open (a dialog covers the whole window, whatever the
/// sidebar), and each of them once more with long outside data and once with long texts
/// typed into its fields.
QList<Case> allCases()
{
    const QSize usual(1280, 720);
    const QSize smallest(1024, 640);
    QList<Case> cases;
    for (const ScreenModule &module : screenModules()) {
        for (const ScreenEntry &entry : module.screens()) {
            cases.append({entry, usual});
            cases.append({entry, smallest});
            if (!entry.dialog && !entry.wholeWindow)
                cases.append({entry, smallest, Variant::SidebarOpen});
            cases.append({entry, smallest, Variant::LongContent});
            cases.append({entry, smallest, Variant::TypedInput});
        }
    }
    return cases;
}

/// The dashboard's content card within its column: the holder's margins and the card's
/// frame line, and the height of the header with the statistics bar above it.
constexpr QMargins kContentMargins(25, 17, 25, 25);
constexpr int kHeaderHeight = 150;

/// The room the dashboard's frame takes around a module screen with its sidebar open:
/// the sidebar, the header and the statistics bar, the content card's margins. A page
/// built on its own gets it as empty space.
QWidget *inDashboardFrame(QWidget *page)
{
    auto frame = new QWidget;
    auto row = new QHBoxLayout(frame);
    row->setContentsMargins(dashboard::AdminSidebar::kExpandedWidth + kContentMargins.left(),
                            kHeaderHeight + kContentMargins.top(), kContentMargins.right(),
                            kContentMargins.bottom());
    row->addWidget(page);
    return frame;
}

/// Opens the dashboard's sidebar and waits until it has its full width.
bool openSidebar(QWidget *page)
{
    auto dashboard = qobject_cast<dashboard::AdminDashboard *>(page);
    if (!dashboard || !dashboard->sidebar())
        return false;
    dashboard::AdminSidebar *sidebar = dashboard->sidebar();
    sidebar->setExpanded(true);
    return ScreenContext::waitFor(
        [sidebar] { return sidebar->width() == dashboard::AdminSidebar::kExpandedWidth; });
}

class RenderedScreens : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        static bool themed = false;
        if (!themed) {
            ui::Theme::apply(*qApp);
            themed = true;
        }
    }
};

} // namespace

TEST_P(RenderedScreens, FitTheWindowAtItsFirstShow)
{
    const Case &c = GetParam();
    auto context = std::make_unique<StoreContext>(c.variant == Variant::LongContent,
                                                  c.variant == Variant::TypedInput);
    ASSERT_TRUE(context->isValid());
    if (c.entry.seed)
        c.entry.seed(*context);

    auto window = std::make_unique<QWidget>();
    window->resize(c.size);
    auto column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    QWidget *page = c.entry.page(*context);
    ASSERT_NE(page, nullptr);
    const bool framed = c.sidebarOpen() && !qobject_cast<dashboard::AdminDashboard *>(page);
    column->addWidget(framed ? inDashboardFrame(page) : page);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_EQ(window->size(), c.size);
    if (c.entry.prepare) {
        ASSERT_TRUE(c.entry.prepare(*context, page)) << "the page never got ready";
    }
    if (c.sidebarOpen() && !framed) {
        ASSERT_TRUE(openSidebar(page)) << "the sidebar did not open";
    }

    QWidget *area = window.get();
    if (c.entry.dialog) {
        ui::ModalSheet *sheet = c.entry.dialog(*context, page);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(context->waitFor([&] { return sheet->isOpen() && sheet->isVisible(); }));
        area = sheet->surface();
    }
    // Tab and cross-fade animations end; layouts settle.
    QTest::qWait(400);
    ASSERT_TRUE(context->waitFor([&] {
        const QList<QWidget *> ghosts = window->findChildren<QWidget *>("crossFadeGhost");
        return std::none_of(ghosts.begin(), ghosts.end(),
                            [](QWidget *ghost) { return ghost->isVisible(); });
    })) << "the cross-fade did not end";

    QStringList problems;
    // A page whose minimum size is larger than the window makes the window grow.
    if (window->size() != c.size) {
        problems.append(QStringLiteral("the window grew to ") + QString::number(window->width())
                        + QLatin1Char('x') + QString::number(window->height()));
    }
    // A sheet still growing or a layout not yet run on a busy machine is not a fault: the
    // checks are asked again until they pass, and what they still find then is reported.
    const auto check = [&](const QString &prefix) {
        QStringList found;
        context->waitFor([&] {
            found = ScreenChecks(window.get(), area).all();
            return found.isEmpty();
        });
        for (const QString &problem : std::as_const(found))
            problems.append(prefix + problem);
    };
    if (c.variant != Variant::TypedInput) {
        check(QString());
    } else {
        // Both texts into every field, each checked as typed and after what a submit shows.
        const QList<QPair<QString, QString>> texts{{QStringLiteral("300 letters typed: "),
                                                    ScreenTyping::longRun()},
                                                   {QStringLiteral("an 80-letter name typed: "),
                                                    ScreenTyping::longName()}};
        for (const auto &[prefix, text] : texts) {
            ScreenTyping::typeIntoEveryField(area, text);
            if (c.entry.afterTyping) {
                ASSERT_TRUE(c.entry.afterTyping(*context, page))
                    << "the screen did not show what was typed";
            }
            check(prefix);
        }
    }
    if (!problems.isEmpty()) {
        // A picture of the screen beside the test, for whoever fixes it.
        QDir().mkpath(QStringLiteral("screens_problems"));
        window->grab().save(QStringLiteral("screens_problems/") + c.fileName()
                            + QStringLiteral(".png"));
    }
    // VELTORA_SCREEN_PICTURES=FOLDER keeps a picture of every screen, e.g. for the
    // screenshots of the documentation.
    const QString pictures = qEnvironmentVariable("VELTORA_SCREEN_PICTURES");
    if (!pictures.isEmpty()) {
        QDir().mkpath(pictures);
        window->grab().save(pictures + QLatin1Char('/') + c.fileName() + QStringLiteral(".png"));
    }
    if (knownScreenFailures().contains(c.key())) {
        std::cout << "[known] " << c.key().toStdString() << ": "
                  << knownScreenFailures().value(c.key()).toStdString() << std::endl;
        for (const QString &problem : problems)
            std::cout << "[known] " << c.key().toStdString() << ": " << problem.toStdString()
                      << std::endl;
    } else {
        EXPECT_TRUE(problems.isEmpty())
            << c.key().toStdString() << ":\n  " << problems.join("\n  ").toStdString();
    }
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(AllScreens, RenderedScreens, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return info.param.fileName().toStdString();
                         });

} // namespace veltora::test
