#pragma once

#include <QAbstractButton>

namespace veltora::ui {

/// The outlined "Kopyala" button: puts `copyText` on the clipboard as plain text and
/// shows `message` in a message bar of the surface colour.
class AdminCopyButton : public QAbstractButton
{
    Q_OBJECT

public:
    struct Params
    {
        QString copyText;
        QString message;
    };

    static constexpr int kRadius = 12;
    static constexpr int kHeight = 40;
    static constexpr int kIconSize = 18;

    explicit AdminCopyButton(const Params &params, QWidget *parent = nullptr);

    QString copyText() const { return m_copyText; }
    QString message() const { return m_message; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void copy();

    QString m_copyText;
    QString m_message;
};

} // namespace veltora::ui
