/*
 * Builds the row of three question bank tabs and keeps at most one of them marked selected. A
 * click passes its index to the callback without marking anything, so the owner decides by calling
 * setSelectedTab. With a database backend, a LiveCount of the tests pending approval feeds the
 * badge on the third tab. The labels depend on the head-manager flag, and setHeadManager can
 * change them later.
 */
#include "app/questions/bank/question_tab_selector.h"

#include "app/questions/practice_test_store.h"
#include "app/services/backends.h"
#include "app/ui/live_count.h"

#include "app/questions/bank/question_tab_button.h"
#include "app/questions/practice_test.h"
#include "app/questions/test_status.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>

namespace veltora::questions {

namespace {

// The order matches the icons in the constructor and the page indices 0, 1, 2; only the first and
// third labels differ by role.
QStringList labelsFor(bool headManager)
{
    return {headManager ? QStringLiteral("MANUEL TEST OLUŞTUR")
                        : QStringLiteral("MANUEL TEST HAZIRLA"),
            QStringLiteral("EXCEL İLE TOPLU YÜKLE"),
            headManager ? QStringLiteral("TESTLER & ONAY BEKLEYENLER")
                        : QStringLiteral("YÜKLEDİĞİM TESTLER & DURUMLAR")};
}

} // namespace

QuestionTabSelector::QuestionTabSelector(bool headManager, std::function<void(int)> onSelected,
                                         QWidget *parent)
    : QWidget(parent)
{
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    const QStringList icons{QStringLiteral("edit_note"), QStringLiteral("upload_file"),
                            QStringLiteral("fact_check")};
    const QStringList labels = labelsFor(headManager);
    for (int i = 0; i < icons.size(); ++i) {
        auto tab = new QuestionTabButton(icons.at(i), labels.at(i), this);
        // i is captured by value, so each tab reports its own index.
        connect(tab, &QuestionTabButton::clicked, this, [onSelected, i] {
            if (onSelected)
                onSelected(i);
        });
        row->addWidget(tab);
        m_tabs.append(tab);
    }
    // Tab 0 starts marked.
    setSelectedTab(0);

    // Without a database no LiveCount is made, so pendingCount stays 0 and no badge is shown.
    if (services::Backends::hasDatabase()) {
        auto count = new ui::LiveCount(PracticeTestStore::pendingApproval(), this);
        connect(count, &ui::LiveCount::changed, this, [this](qint64 n) {
            m_pendingCount = int(n);
            // Index 2 is the list tab; a count of 0 hides its badge.
            m_tabs.at(2)->setBadgeCount(m_pendingCount);
        });
        // A failure is only logged; the badge keeps its last count.
        connect(count, &ui::LiveCount::failed, this, [](const QString &text) {
            qDebug().noquote() << "⚠️ Onay bekleyen test sayısı okunamadı: " + text;
        });
    }
}

void QuestionTabSelector::setSelectedTab(int index)
{
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs.at(i)->setSelected(i == index);
}

void QuestionTabSelector::setHeadManager(bool headManager)
{
    const QStringList labels = labelsFor(headManager);
    // labelsFor gives one label per tab, in tab order.
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs.at(i)->setText(labels.at(i));
}

void QuestionTabSelector::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ui::Theme::hairline(), 1));
    painter.setBrush(ui::Theme::surface());
    // The rounded surface behind the tabs; the 4-pixel layout margins keep the tabs' own 12-radius
    // backgrounds inside it.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

} // namespace veltora::questions
