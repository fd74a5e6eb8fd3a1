#pragma once

// What the process needs before the window opens, and after it has closed, on Windows.

// Attaches to the console of the parent process when there is one; without one and under a debugger,
// opens a console of its own (OpenDebugConsole); otherwise the process stays without a console.
// Then initialises COM for this thread in the single-threaded apartment (drag and drop and the file
// dialogs need it; Qt's later OleInitialize agrees with it). Failures are not reported: start-up goes on.
void PrepareProcess();

// Uninitialises COM after the window has closed normally.
void FinishProcess();

// Allocates a console and points the C standard output and error streams at it. When a stream cannot be
// reopened on the console, its descriptor becomes a copy of standard output's, so that nothing written to
// it is lost.
void OpenDebugConsole();
