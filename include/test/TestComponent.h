// The interface of the tests' own component libraries.
#pragma once
#include <ComponentBase.h>

static const GUID IID_ITestComponent =
	{ 0x2d1f8a6e, 0x5c43, 0x4b8e, { 0x9a, 0x11, 0x3e, 0x6f, 0x20, 0x7b, 0x4c, 0x95 } };
#define VER_ITestComponent INTERFACE_VERSION(6, 1, 1, 0)

struct ITestComponent : public IUnknownEx
{
	virtual int GetValue() = 0;
	// Objects of the library alive now.
	virtual LONG GetAliveCount() = 0;
};

// Identifiers the faulty library answers in its own ways.
static const GUID IID_ITestFaultNull =
	{ 0x2d1f8a6e, 0x5c43, 0x4b8e, { 0x9a, 0x11, 0x3e, 0x6f, 0x20, 0x7b, 0x4c, 0x01 } };
static const GUID IID_ITestFaultWideText =
	{ 0x2d1f8a6e, 0x5c43, 0x4b8e, { 0x9a, 0x11, 0x3e, 0x6f, 0x20, 0x7b, 0x4c, 0x02 } };
static const GUID IID_ITestFaultOther =
	{ 0x2d1f8a6e, 0x5c43, 0x4b8e, { 0x9a, 0x11, 0x3e, 0x6f, 0x20, 0x7b, 0x4c, 0x03 } };

// The text the faulty library throws.
#define TEST_FAULT_TEXT L"磁盘空间不足"
