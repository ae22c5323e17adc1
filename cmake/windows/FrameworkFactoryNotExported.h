// Forced into the framework's VST3 client when the Windows module is built. The client's entry
// point is compiled under another name there (our GetPluginFactory wraps it), and it must not
// reach the module's export table: declare the SDK's export marker empty for that one unit.
// The SDK header guards itself, so its own definition is not made again.
#pragma once

#include <pluginterfaces/base/fplatform.h>

#undef SMTG_EXPORT_SYMBOL
#define SMTG_EXPORT_SYMBOL
