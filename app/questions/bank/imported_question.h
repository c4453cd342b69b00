#pragma once

#include "app/questions/test_question.h"

namespace veltora::questions {

/// A question read from one usable spreadsheet row: the row's number as a spreadsheet
/// program shows it (the header is row 1) and the entry as the new test stores it.
struct ImportedQuestion
{
    int rowNumber = 0;
    TestQuestion question;
};

} // namespace veltora::questions
