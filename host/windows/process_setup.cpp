/*
 * Sets up a console and COM around the window's life; COM belongs to a thread, so FinishProcess
 * must run on the one that called PrepareProcess.
 */
#include "process_setup.h"

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <io.h>
#include <iostream>

void PrepareProcess()
{
    // Started from a command prompt: write to it, redirecting nothing.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent())
        OpenDebugConsole();
    (void)::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void FinishProcess()
{
    ::CoUninitialize();
}

void OpenDebugConsole()
{
    // This fails if the process already has a console, and the streams stay untouched.
    if (!::AllocConsole())
        return;
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&reopened, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
}
