#pragma once

#include "logging.h"

#include <exception>

// Installs one of the platform's components at start. One that throws costs only its own feature: the
// error is logged in one line and the start goes on.
template <typename Register>
void guardedRegistration(const char* component, Register&& registration)
{
    try {
        registration();
    } catch (const std::exception& error) {
        qCWarning(lcApp).noquote().nospace()
            << '`' << component << "` threw an error: " << error.what()
            << ". The app may not function as expected until you remove this component from the project's "
               "dependencies.";
    }
}
