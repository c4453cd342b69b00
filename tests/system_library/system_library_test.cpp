/*
 * Tests SystemLibrary against the system math library with parameters. Each Case names a library
 * and version, the symbols to resolve and whether loading should succeed. It also gives a part the
 * error text must contain, or leaves that part empty when no error is expected. Cases are checked
 * independently, and each case's name becomes its test-name suffix.
 */
#include "platform/system_library/system_library.h"

#include <gtest/gtest.h>

using veltora::systemlibrary::SystemLibrary;

namespace {

using MathFunction = double (*)(double);

struct Case
{
    const char *name;
    QString library;
    int version;
    QList<const char *> symbols;
    bool loaded;
    QString errorPart; ///< empty: no error
};

class SystemLibraryTest : public ::testing::TestWithParam<Case>
{};

} // namespace

TEST_P(SystemLibraryTest, NamesWhatItCouldNotOpenOrFind)
{
    const Case &c = GetParam();
    SystemLibrary library(c.library, c.version);
    EXPECT_EQ(library.isLoaded(), c.loaded);
    QList<MathFunction> found;
    for (const char *symbol : c.symbols) {
        // The pointer starts non-null, so a null afterwards can only have come from resolve()
        // writing it.
        MathFunction function = reinterpret_cast<MathFunction>(1);
        library.resolve(function, symbol);
        found.append(function);
    }
    // An empty errorPart means every symbol must have resolved and the error text must stay empty.
    if (c.errorPart.isEmpty()) {
        EXPECT_TRUE(library.error().isEmpty()) << library.error().toStdString();
        for (MathFunction function : found)
            ASSERT_NE(function, nullptr);
        EXPECT_DOUBLE_EQ(found.first()(0.0), 1.0); // cos(0)
    } else {
        EXPECT_TRUE(library.error().contains(c.errorPart)) << library.error().toStdString();
        // Worked examples: the missing-functions case resolves three symbols in a loaded library,
        // where cos is found, so 2 nulls equal 3 - 1. The no-library case has one symbol and
        // nothing loaded, so 1 null equals 1 - 0.
        EXPECT_EQ(found.count(nullptr), found.size() - (c.loaded ? 1 : 0));
    }
}

// The lambda turns each Case's name into its test-name suffix, for example
// Cases/SystemLibraryTest.NamesWhatItCouldNotOpenOrFind/no_such_library.
INSTANTIATE_TEST_SUITE_P(
    Cases, SystemLibraryTest,
    ::testing::Values(Case{"every_function_found", "m", 6, {"cos", "sin"}, true, {}},
                      Case{"missing_functions_named_together",
                           "m",
                           6,
                           {"cos", "no_such_function", "nor_this_one"},
                           true,
                           "lacks no_such_function, nor_this_one"},
                      Case{"no_such_library",
                           "veltora-no-such-library",
                           1,
                           {"cos"},
                           false,
                           "veltora-no-such-library"}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });
