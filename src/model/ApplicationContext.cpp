#include "model/ApplicationContext.h"

#include "platform/Log.h"

#include <atomic>

namespace {

class TNoApplicationContext final : public IApplicationContext {
public:
    TIBF_File* CurrentFile() const override { return nullptr; }
    std::optional<TEnumFileType> CurrentFileType() const override { return std::nullopt; }
    bool isSynchronizing() const override { return false; }
    // A count rather than a flag: with two overlapping reads it goes to 2 and stays above 0 until
    // both have ended.
    bool isDeserializing() const override { return m_reads.load() > 0; }
    void BeginDeserializing() override { ++m_reads; }
    // Needs a matching Begin; a surplus call would leave -1 and hide the next read.
    void EndDeserializing() override { --m_reads; }
    TQXSettings* Settings() const override { return nullptr; }
    void MarkCurrentFileAsChanged() override { }
    QString GetUserID() const override { return QString(); }
    QString GetUserFullname() const override { return QString(); }
    int GetLastFileStageID() const override { return 0; }
    void UpdateHash(TBOBaseObject*, bool, bool) override { }
    const TProgramsLookupTables& programsLookupTables() const override { return m_noTables; }
    TFundingSources* programFundingSources(const QUuid&) const override { return nullptr; }
    // Without an application nobody can be shown the text: it goes to the log.
    void ShowMessage(const QString& text) override { LogWarning(QStringLiteral("Message: ") + text); }
    TAreaItemPermissions* Permissions() const override { return nullptr; }
    double DefaultInstallationCostMargin() const override { return 10.0; }
    double DefaultItemCostMargin() const override { return 10.0; }
    double DefaultLifetimeYears() const override { return 5.0; }
    std::shared_ptr<TMeasures> programMeasures(const QUuid&) const override { return nullptr; }
    // No start-up object: there are no settings or anchor to keep.
    void ReloadSettings() override { }
    void CheckAnchorObject() override { }
    TIBF_UserExtension* AnchorObject() const override { return nullptr; }
    void SaveAnchor() override { }
    void RehashFiles() override { }

private:
    std::atomic<int> m_reads{0};
    // Kept as a member because programsLookupTables returns a reference, which needs an object
    // that stays alive.
    const TProgramsLookupTables m_noTables{};
};

std::atomic<IApplicationContext*> g_context{nullptr};

} // namespace

IApplicationContext* NoAppContext()
{
    static TNoApplicationContext context;
    return &context;
}

IApplicationContext* AppContext()
{
    // Loaded once into a local, so the value tested is the value returned even if another thread
    // swaps the context meanwhile.
    IApplicationContext* context = g_context.load();
    return context ? context : NoAppContext();
}

IApplicationContext* SetAppContext(IApplicationContext* context)
{
    if (context == NoAppContext())
        context = nullptr;
    // Swaps and fetches the old pointer in one atomic step; passing that result back in later
    // restores it.
    return g_context.exchange(context);
}
