#pragma once

class QLayout;

namespace veltora::ui {

/// Empties a layout that a screen fills again from its data.
class LayoutCleaner
{
public:
    /// Removes every item and deletes its widget at once.
    static void clear(QLayout *layout);
    /// Removes every item, hides its widget now and deletes it later: for a layout whose
    /// widgets may be running the click that asked for the refill.
    static void clearLater(QLayout *layout);
};

} // namespace veltora::ui
