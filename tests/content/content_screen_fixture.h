#pragma once

#include "tests/content/gated_backend.h"

#include "app/ui/transient_message_bar.h"
#include "platform/firestore/firestore.h"
#include "tests/stubs/wait_for.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace veltora::test {

/// A module screen in a window on a temporary embedded store behind a GatedBackend.
class ContentScreenFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto gated = std::make_unique<GatedBackend>(dir.filePath(QStringLiteral("store.db")));
        backend = gated.get();
        db = std::make_unique<firestore::Firestore>(std::move(gated));
        firestore::Firestore::setInstance(db.get());
    }

    void TearDown() override
    {
        window.reset();
        firestore::Firestore::setInstance(nullptr);
    }

    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000)
    {
        return veltora::test::waitFor(condition, timeoutMs);
    }

    /// Shows `screen` alone in a window of the given size.
    template<typename T>
    T *show(T *screen, int width = 1280, int height = 720)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, height);
        auto layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        screen->setParent(window.get());
        layout->addWidget(screen);
        window->show();
        return screen;
    }

    void set(const QString &path, const firestore::Map &data, bool merge = false) const
    {
        QCoro::waitFor(db->doc(path).set(data, merge));
    }

    firestore::DocumentSnapshot get(const QString &path) const
    {
        return QCoro::waitFor(db->doc(path).get());
    }

    QString barText() const
    {
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(window.get());
        return bar && bar->isVisible() ? bar->text() : QString();
    }

    /// The colour the message bar is painted in, read from its pixels beside the text.
    QColor barPixel() const
    {
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(window.get());
        if (!bar)
            return QColor();
        const QImage image = bar->grab().toImage();
        return image.pixelColor(6, image.height() / 2);
    }

    QTemporaryDir dir;
    GatedBackend *backend = nullptr;
    std::unique_ptr<firestore::Firestore> db;
    std::unique_ptr<QWidget> window;
};

} // namespace veltora::test
