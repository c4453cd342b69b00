#pragma once

#include <QString>

#include <exception>

namespace veltora::services {

/// The readable text of an error for a debug line: the database's "[code] message",
/// the authentication layer's message, or what() of anything else.
class ErrorText
{
public:
    static QString of(const std::exception &error);
};

} // namespace veltora::services
