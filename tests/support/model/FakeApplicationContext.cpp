#include "FakeApplicationContext.h"

FakeApplicationContext::FakeApplicationContext() : m_previous(SetAppContext(this)) { }

FakeApplicationContext::~FakeApplicationContext() { SetAppContext(m_previous); }

void FakeApplicationContext::MarkCurrentFileAsChanged()
{
    if (synchronizing || isDeserializing())
        return;
    ++markedChanged;
}

void FakeApplicationContext::UpdateHash(TBOBaseObject*, bool, bool) { ++updateHashCalls; }
