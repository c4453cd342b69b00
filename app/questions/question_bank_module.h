#pragma once

namespace veltora::questions {

/// Makes the question bank the screen of the dashboard's "Soru Bankası" module.
class QuestionBankModule
{
public:
    /// Registers the screen; the dashboard then builds a QuestionUploadView with the
    /// viewer's role text whenever the module is selected.
    static void registerScreen();
};

} // namespace veltora::questions
