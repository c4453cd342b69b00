#pragma once

#include "tests/content/gated_backend.h"

#include "app/ui/transient_message_bar.h"
#include "platform/firestore/firestore.h"
#include "tests/stubs/embedded_store_test.h"
#include "tests/stubs/wait_for.h"

#include <QCoreApplication>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace veltora::test {

/// A module screen in a window on a temporary embedded store behind a GatedBackend.
class ContentScreenFixture : public EmbeddedStoreTest
{
protected:
    std::unique_ptr<firestore::FirestoreBackend> makeBackend(const QString &path) override
    {
        auto gated = std::make_unique<GatedBackend>(path);
        backend = gated.get();
        return gated;
    }

    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = kWaitMs)
    {
        return veltora::test::waitFor(condition, timeoutMs);
    }

    /// Shows `screen` alone in a window of the given size.
    template<typename T>
    T *show(T *screen, int width = 1280, int height = 720)
    {
        auto layout = newWindow();
        window->resize(width, height);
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

    GatedBackend *backend = nullptr;
};

} // namespace veltora::test
