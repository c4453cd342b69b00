#pragma once

#include <QTextStream>

namespace veltora::seed {

/// Fills the backend the settings name with the sample documents of tools/demo_data:
/// members, requests, chat, blog, decks, polls and what every other module lists. A
/// document that already exists is left as it is, so a second run writes nothing.
class DemoSeeder
{
public:
    /// Answers the program's exit code.
    static int run(QTextStream *out, QTextStream *err);
};

} // namespace veltora::seed
