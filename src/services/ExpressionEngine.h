#pragma once

// Evaluates the catalog items' expression documents against the variables of
// the open file, one area and one item, and optionally stores the results in
// the item's mapped properties. Expression errors are results (rdtError), not
// exceptions; arithmetic faults of "+", "-", "*" and "/" (division by zero,
// overflow, invalid operations such as 0/0) raise EZeroDivide, EOverflow or
// EInvalidOp, which the hooks catch per document.

#include "model/ApplicationContext.h"
#include "platform/Exception.h"
#include "platform/rtti/Value.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct Expression;
struct Expressions;
struct Operand;
class TObject;
class TBOBaseObject;
class TIBF_File;
class TIBF_Area;
class TIBF_AreaItem;
namespace qern::rtti {
struct PropertyInfo;
}

class EZeroDivide : public qern::Exception {
public:
    using Exception::Exception;
};
class EOverflow : public qern::Exception {
public:
    using Exception::Exception;
};
class EInvalidOp : public qern::Exception {
public:
    using Exception::Exception;
};

enum class TResultDatatype { rdtDouble, rdtBoolean, rdtString, rdtError };

struct TResult {
    TResultDatatype dataType = TResultDatatype::rdtDouble;
    double valueDouble = 0;
    bool valueBoolean = false;
    QString valueString;
    QString valueError;

    static TResult Double(double value);
    static TResult Boolean(bool value);
    static TResult String(const QString& value);
    static TResult Error(const QString& message);
};

// Made on every step of an evaluation: inline.
inline TResult TResult::Double(double value)
{
    TResult r;
    r.dataType = TResultDatatype::rdtDouble;
    r.valueDouble = value;
    return r;
}

inline TResult TResult::Boolean(bool value)
{
    TResult r;
    r.dataType = TResultDatatype::rdtBoolean;
    r.valueBoolean = value;
    return r;
}

inline TResult TResult::String(const QString& value)
{
    TResult r;
    r.dataType = TResultDatatype::rdtString;
    r.valueString = value;
    return r;
}

inline TResult TResult::Error(const QString& message)
{
    TResult r;
    r.dataType = TResultDatatype::rdtError;
    r.valueError = message;
    return r;
}

// Variable name -> value; names compare exactly.
using TVariables = QHash<QString, TResult>;
using TModifiedProperties = std::vector<const qern::rtti::PropertyInfo*>;

class TExpressionEngine {
public:
    TExpressionEngine();
    ~TExpressionEngine();
    TExpressionEngine(const TExpressionEngine&) = delete;
    TExpressionEngine& operator=(const TExpressionEngine&) = delete;

    // ---- Variables
    // The file's variables ("File.", "File.ClientInfo.", "File.BuildingInfo.",
    // "File.Utility.<FuelType>.") and its program's lookup tables.
    void SetupFileData(TIBF_File* theFile);
    // File variables plus those of every area and item of the file.
    void SetupCompleteData(TIBF_File* theFile);
    // File variables plus those of one item and its area.
    void SetupSpecificAreaItemData(TIBF_File* theFile, TIBF_AreaItem* theAreaItem);

    // ---- Evaluation
    // With the prepared variables of the area and item (none when not prepared).
    TResult CalculateExpression(const Expression* ex, TIBF_Area* theArea, TIBF_AreaItem* theAreaItem);
    // With variables of the area and item built for this call only.
    TResult CalculateExpressionLocalData(const Expression* ex, TIBF_Area* theArea, TIBF_AreaItem* theAreaItem);
    // Evaluates a whole document; returns the result text and lists the item
    // properties written when the document stores its results.
    QString CalculateExpressions(const Expressions& exs, TIBF_File* theFile, TIBF_Area* theArea,
                                 TIBF_AreaItem* theAreaItem, TModifiedProperties& modifiedRTTIProperties);

    // ---- Texts and flags
    static QString ResultToString(const TResult& result);
    static QString ExpressionToString(const Expression* ex);
    static bool IsEvaluateOnAddToArea(const Expressions& exs);
    static bool IsEvaluateOnItemInfoButton(const Expressions& exs);
    static bool IsEvaluateOnItemInfoClose(const Expressions& exs);
    static bool IsEvaluateOnItemInfoPropertyChange(const Expressions& exs);
    static bool IsEvaluateOnProposalCalculation(const Expressions& exs);

    // ---- Hooks over the item's SExpressions1..10 (the text returned is empty)
    static QString HandleOnAddAreaItem(TIBF_File* theFile, TIBF_Area* theArea, TIBF_AreaItem* theAreaItem,
                                       TModifiedProperties& modifiedRTTIProperties);
    static QString HandleOnItemInfoClose(TIBF_File* theFile, TIBF_Area* theArea, TIBF_AreaItem* theAreaItem,
                                         TModifiedProperties& modifiedRTTIProperties);
    static QString HandleOnItemInfoPropertyChange(TIBF_File* theFile, TIBF_Area* theArea, TIBF_AreaItem* theAreaItem,
                                                  TModifiedProperties& modifiedRTTIProperties);

    // The prepared variables (for tests and diagnostics).
    const TVariables& FileData() const { return fileData; }
    const TVariables* AreaVariables(const QUuid& areaID) const;
    const TVariables* AreaItemVariables(const QUuid& itemID) const;

private:
    struct TPreparedNode;
    struct TPreparedOperand;
    struct TPreparedTree;
    struct TPreparedVariable;
    using TOperatorFunction = TResult (TExpressionEngine::*)(const TPreparedNode&);
    enum class Wanted { Double, Boolean, String };
    struct UuidHash {
        size_t operator()(const QUuid& id) const { return qHash(id); }
    };
    using TVariablesById = std::unordered_map<QUuid, std::unique_ptr<TVariables>, UuidHash>;

    // The engine's form of an expression tree, made on its first evaluation
    // and made again when the document changed.
    const TPreparedNode* Prepared(const Expression* ex);
    std::unique_ptr<TPreparedNode> Prepare(const Expression& ex, TPreparedTree& tree) const;
    void PrepareOperand(TPreparedOperand& prepared, const Operand* operand, TPreparedTree& tree) const;
    static bool StillMatches(const TPreparedTree& tree, const Expression& ex);
    // The variables changed: every variable is looked up again.
    void ForgetResolvedVariables()
    {
        ++m_variablesVersion;
        SwitchVariables();
    }
    // Other variables are put in use (their contents unchanged): lookups
    // made with the ones in use before are not taken.
    void SwitchVariables() { m_variablesGeneration = ++m_generations; }
    void UseVariables(const TVariables* area, const TVariables* item);

    TResult Evaluate(const TPreparedNode* node);
    TResult FetchOperand(const TPreparedOperand& operand, Wanted wanted);

    TResult OpAnd(const TPreparedNode& node);
    TResult OpOr(const TPreparedNode& node);
    TResult OpNot(const TPreparedNode& node);
    TResult OpEquals(const TPreparedNode& node);
    TResult OpNotEqual(const TPreparedNode& node);
    TResult OpGreater(const TPreparedNode& node);
    TResult OpLess(const TPreparedNode& node);
    TResult OpGreaterOrEqual(const TPreparedNode& node);
    TResult OpLessOrEqual(const TPreparedNode& node);
    TResult OpAdd(const TPreparedNode& node);
    TResult OpSubtract(const TPreparedNode& node);
    TResult OpMultiply(const TPreparedNode& node);
    TResult OpDivide(const TPreparedNode& node);
    TResult OpAssign(const TPreparedNode& node);
    TResult OpIf(const TPreparedNode& node);
    TResult OpLookup1(const TPreparedNode& node);
    TResult OpLookup2(const TPreparedNode& node);
    template <typename Compare>
    TResult Comparison(const TPreparedNode& node, const char* word, Compare compare);
    template <typename Arith>
    TResult Arithmetic(const TPreparedNode& node, const char* word, Arith arith);

    void AddVariable(TVariables& variables, const QString& name, const TResult& value);
    void AddObjectVariables(TVariables& variables, const TBOBaseObject* object, const QString& prefix);
    void BuildAreaVariables(TVariables& variables, TIBF_Area* area);
    // The item's or area's variables of the evaluations with local data,
    // read again and rebuilt only when a value, the object or the item's
    // class mapping differs from the last build; true when rebuilt.
    struct TLocalVariables;
    bool RefreshLocalItemVariables(TBOBaseObject* item);
    bool RefreshLocalAreaVariables(TIBF_Area* area);
    void BuildAreaItemVariables(TVariables& variables, TBOBaseObject* item);
    void AddMinimalFileData(TIBF_File* theFile);
    void StoreResult(TIBF_AreaItem* item, const QString& propertyName, const TResult& result,
                     TModifiedProperties& modified);
    static QString RunHook(const char* hookName, bool (*flag)(const Expressions&), TIBF_File* theFile,
                           TIBF_Area* theArea, TIBF_AreaItem* theAreaItem, TModifiedProperties& modified);

    // The operator table in its documented order; keys compare exactly.
    std::vector<std::pair<QString, TOperatorFunction>> operators;
    TVariables fileData;
    const TVariables* areaData = nullptr;
    const TVariables* areaItemData = nullptr;
    TVariablesById areasData;
    TVariablesById areaItemsData;
    // The item variables CalculateExpressions builds and keeps.
    std::unique_ptr<TVariables> m_keptAreaItemData;
    // The file's program's tables (an implicitly shared copy), or none.
    std::optional<QHash<QString, QHash<QString, QString>>> programLookupTables;
    QString identifierForDuplicatesNotAllowedException;
    bool isFileDataImported = false;
    bool isCompleteFileDataImported = false;
    bool isMinimalFileDataImported = false;
    // Prepared trees by the document node they were made from.
    std::unordered_map<const Expression*, std::unique_ptr<TPreparedTree>> m_prepared;
    // A prepared variable keeps its lookup for one generation: a number
    // given once (from m_generations) to a set of variables in use.
    quint64 m_variablesGeneration = 1;
    quint64 m_generations = 1;
    // Counts the changes of the variables' contents.
    quint64 m_variablesVersion = 0;
    // The last evaluation with local data: its item and area variables, the
    // generation its lookups were made in and the contents' version then.
    std::unique_ptr<TLocalVariables> m_localItem;
    std::unique_ptr<TLocalVariables> m_localArea;
    quint64 m_localGeneration = 0; // 0: none to take up again
    quint64 m_localVersion = 0;
    const void* m_localItemInUse = nullptr;
    const void* m_localAreaInUse = nullptr;
    // (class identifier, variable name) pairs already shown to the user.
    QSet<QPair<QString, QString>> m_shownDuplicates;
};

// Converts a result for storing into a property of the given data type name
// (compared lower-cased): the value the property receives, or an empty value
// for a type name the conversion does not know. Raises qern::EConvertError
// for text that does not parse.
qern::rtti::Value ConvertResultForStoring(const TResult& result, const QString& dataType);
