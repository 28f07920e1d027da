#include "model/ApplicationContext.h"

#include <atomic>

namespace {
std::atomic<IApplicationContext*> g_context{nullptr};
}

IApplicationContext* AppContext() { return g_context.load(); }

IApplicationContext* SetAppContext(IApplicationContext* context) { return g_context.exchange(context); }
