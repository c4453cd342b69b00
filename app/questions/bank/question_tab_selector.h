#pragma once

#include <QList>
#include <QWidget>

#include <functional>

namespace veltora::questions {

class QuestionTabButton;

/// The question bank's tab row. It watches the tests waiting for approval, of every
/// author, and shows their number on the list tab.
class QuestionTabSelector : public QWidget
{
    Q_OBJECT

public:
    QuestionTabSelector(bool headManager, std::function<void(int)> onSelected,
                        QWidget *parent = nullptr);

    void setSelectedTab(int index);
    /// Words the tabs for a head manager or for any other staff member.
    void setHeadManager(bool headManager);
    int pendingCount() const { return m_pendingCount; }
    QuestionTabButton *tab(int index) const { return m_tabs.value(index); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QuestionTabButton *> m_tabs;
    int m_pendingCount = 0;
};

} // namespace veltora::questions
