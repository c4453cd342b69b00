#pragma once

#include "app/ui/card_frame.h"

#include <QList>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

namespace veltora::content {

/// One day of a study plan in list mode: the day's number on a blue label, a field
/// 200 wide per subject with a small close button (the fields wrap into lines), a "+"
/// button and a red delete button. It reports edits; the screen owns the days.
class ScheduleDayCard : public ui::CardFrame
{
    Q_OBJECT

public:
    static constexpr int kSubjectWidth = 200;

    ScheduleDayCard(int index, const QStringList &subjects, QWidget *parent = nullptr);

    /// The looks of the cards, set once on the widget that holds them.
    static QString styleSheet();

    int index() const { return m_index; }
    /// Moves the card to another day (after a day before it was removed).
    void setIndex(int index);
    QList<QLineEdit *> subjectFields() const { return m_fields; }
    QPushButton *addSubjectButton() const { return m_add; }
    QPushButton *removeDayButton() const { return m_remove; }
    /// The close button of a subject.
    QPushButton *removeSubjectButton(int subject) const { return m_closers.value(subject); }
    QString numberText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void subjectEdited(int day, int subject, const QString &text);
    void subjectRemoved(int day, int subject);
    void subjectAdded(int day);
    void dayRemoved(int day);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    /// Places the pieces for `width` and answers the height they need.
    int place(int width, bool move) const;

    int m_index = 0;
    QLabel *m_number = nullptr;
    QList<QWidget *> m_pieces; ///< subject boxes, then the "+" button
    QList<QLineEdit *> m_fields;
    QList<QPushButton *> m_closers;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
};

} // namespace veltora::content
