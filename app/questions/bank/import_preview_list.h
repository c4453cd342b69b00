#pragma once

#include "app/questions/bank/imported_question.h"
#include "app/questions/bank/preview_text.h"

#include <QList>
#include <QWidget>

namespace veltora::questions {

/// The preview cards of the imported questions, drawn by the list itself: only the
/// cards in view are painted, so thousands of rows stay smooth. Each card shows its
/// number with the sheet row, the type, the question, the options with the correct
/// one marked (or the numeric answer) and the solution, and a remove icon that asks
/// for the question's removal.
class ImportPreviewList : public QWidget
{
    Q_OBJECT

public:
    explicit ImportPreviewList(QWidget *parent = nullptr);

    void setQuestions(const QList<ImportedQuestion> &questions);
    int count() const { return m_questions.size(); }

    /// Where card `index` and its remove icon are, in the list's coordinates.
    QRect cardRect(int index) const;
    QRect removeRect(int index) const;

    /// "Soru 2 (Excel Satır 5)" for the card at `index`.
    QString badgeText(int index) const;
    /// "B) text" for option `position`.
    static QString optionText(const TestQuestion &question, int position);

    static inline const QString removeToolTip = QStringLiteral("Bu Soruyu Listeden Çıkar");

signals:
    void removeRequested(int index);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    struct Chip
    {
        QRect rect;
        QString text;
        bool correct = false;
    };
    struct CardLayout
    {
        int height = 0;
        QRect question;
        QList<Chip> chips;
        QRect answer;
        QRect solution;
    };
    CardLayout layoutCard(int index, int width) const;
    /// The texts in the fonts of the theme, measured afresh when those change.
    void useThemeFonts();
    void relayout();
    int indexAt(int y) const;
    void paintCard(QPainter &painter, int index, const QRect &rect) const;

    QList<ImportedQuestion> m_questions;
    QList<int> m_tops; ///< the top of each card; one more entry for the end
    int m_laidOutWidth = -1;
    // Laid out when cards are measured and again when they are drawn, in the same lines.
    mutable PreviewText m_questionText;
    mutable PreviewText m_boldText;
    mutable PreviewText m_plainText;
};

} // namespace veltora::questions
