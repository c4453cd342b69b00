#pragma once

#include "app/ui/elided_label.h"
#include "platform/firestore/document_snapshot.h"

#include <QWidget>

class QLabel;
class QStackedLayout;
class QToolButton;

namespace veltora::ui {
class NetworkImage;
} // namespace veltora::ui

namespace veltora::members {

/// One row of the leaderboard: picture or place mark, name with the premium badge, exam,
/// level and experience, and a menu button. Places 1 to 3 are highlighted in their colour.
class RankingCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 82;

    explicit RankingCard(QWidget *parent = nullptr);

    void bind(const firestore::DocumentSnapshot &doc);
    void setPlace(int place);
    int place() const { return m_place; }
    QString uid() const { return m_uid; }
    QString nameText() const;
    QString placeText() const;
    /// The badge's hover text, empty without a badge.
    QString badgeText() const;
    QStringList figureTexts() const;
    bool showsPhoto() const;
    QToolButton *menuButton() const { return m_menu; }
    QLabel *nameLabel() const;
    QLabel *badgeLabel() const { return m_badge; }

signals:
    void menuRequested(const firestore::DocumentSnapshot &doc);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showPlaceMark();

    firestore::DocumentSnapshot m_doc;
    QString m_uid;
    int m_place = 0;
    QStackedLayout *m_picture = nullptr;
    ui::NetworkImage *m_image = nullptr;
    QLabel *m_mark = nullptr;
    ui::ElidedLabel *m_name = nullptr;
    QLabel *m_badge = nullptr;
    QList<QLabel *> m_figures;
    QToolButton *m_menu = nullptr;
};

} // namespace veltora::members
