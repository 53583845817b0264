#pragma once
// Part of the win32 stand-in (included by platform/win32/win32.hpp): the
// display functions. Declared as the engines call them.
