// Export macro of Bedrock.dll. Bedrock defines BEDROCK_EXPORTS while it is built; every other
// module imports the classes whole (constructors, virtual functions, statics).
#pragma once
#include <afx.h>

#ifdef BEDROCK_EXPORTS
#define BEDROCK_CLASS __declspec(dllexport)
#else
#define BEDROCK_CLASS __declspec(dllimport)
#endif
