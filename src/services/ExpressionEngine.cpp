/*
 * Evaluates operator trees read from JSON documents against variables taken from a file, its areas
 * and its items, and can write the results into an item's properties. A tree is first prepared
 * into a cached form that also records what the document held, then evaluated recursively: an
 * operator fetches its operands with a wanted type and returns a number, Boolean, text or error.
 * Names are searched in the file's, the area's, then the item's dictionary. Prepared variables
 * keep pointers into these, so the generation has to move on whenever a dictionary changes or
 * another comes into use. CalculateExpression needs a setup call before it; CalculateExpressions
 * imports what its document asks for.
 */
#include "services/ExpressionEngine.h"

#include "model/BOAttributes.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Log.h"
#include "platform/TextFormats.h"
#include "platform/TextLists.h"
#include "platform/json/JsonText.h"
#include "proposal_dto/ProposalDTOs.h"
#include "services/ClassMappingHelpers.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <limits>

using qern::rtti::PropertyInfo;
using qern::rtti::TypeKind;
using qern::rtti::Value;

namespace {

bool IsDouble(const TResult& r) { return r.dataType == TResultDatatype::rdtDouble; }
bool IsBoolean(const TResult& r) { return r.dataType == TResultDatatype::rdtBoolean; }
bool IsString(const TResult& r) { return r.dataType == TResultDatatype::rdtString; }

// A type mismatch is an error result, not an exception: an enclosing operator receives it as an
// operand that fits none of its types and reports its own error in turn. Only the floating-point
// faults below and failed conversions throw.
TResult DatatypeError(const char* word)
{
    return TResult::Error(QStringLiteral("Invalid datatype in operator ") + QLatin1String(word));
}

// The floating-point faults the engine reports itself: the program keeps
// IEEE infinities elsewhere, so no process-wide trap is used.
double CheckedArithmetic(char op, double a, double b)
{
    // Tested first, so the division and overflow tests below work with real numbers or infinities.
    // With b zero, 0/0 is an invalid operation and 5/0 a division by zero; -0.0 counts as zero
    // too.
    if (std::isnan(a) || std::isnan(b))
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    if (op == '/' && b == 0) {
        if (a == 0)
            throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
        throw EZeroDivide(QStringLiteral("Floating point division by zero"));
    }
    double result = 0;
    switch (op) {
    case '+': result = a + b; break;
    case '-': result = a - b; break;
    case '*': result = a * b; break;
    // Whatever is not '+', '-' or '*' divides, so op has to be one of the four characters; the
    // zero test above runs only for '/'.
    default: result = a / b; break;
    }
    // Operands that are not NaN can still give one: infinity minus infinity, or zero times
    // infinity.
    if (std::isnan(result))
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    // An infinite result is an overflow only where both operands were finite: 1e308 * 10 throws,
    // while infinity + 1 passes on as infinity.
    if (std::isinf(result) && std::isfinite(a) && std::isfinite(b))
        throw EOverflow(QStringLiteral("Floating point overflow"));
    return result;
}

// A property's value as a variable; none for types outside numbers, texts and Booleans.
std::optional<TResult> ReadVariable(const PropertyInfo& property, const TObject* object)
{
    const TypeKind kind = property.type.kind;
    if (kind != TypeKind::String && kind != TypeKind::Integer && kind != TypeKind::Double && kind != TypeKind::Currency
        && kind != TypeKind::Boolean)
        return std::nullopt;
    if (!property.get)
        return std::nullopt;
    const Value value = property.get(object);
    switch (kind) {
    // A null property becomes the empty value of its type (empty text, false or 0), so the
    // variable exists and an expression naming it does not fail with "Property not found".
    case TypeKind::String: return TResult::String(value.IsNull() ? QString() : value.ToString());
    case TypeKind::Boolean: return TResult::Boolean(!value.IsNull() && value.ToBool());
    case TypeKind::Integer:
    case TypeKind::Double:
    case TypeKind::Currency: return TResult::Double(value.IsNull() ? 0.0 : value.ToDouble());
    case TypeKind::Int64:
    case TypeKind::Enumeration:
    case TypeKind::DateTime:
    case TypeKind::Date:
    case TypeKind::Time:
    case TypeKind::Guid:
    case TypeKind::Bytes:
    case TypeKind::Class:
    case TypeKind::List: return std::nullopt;
    }
    return std::nullopt;
}

// Names are matched without regard to case. SelectedAreaProperties asks this before it looks at
// the attributes, so these properties stay out even where they are marked visible.
bool IsExcludedAreaProperty(const QString& name)
{
    static const QStringList excluded{QStringLiteral("AreaHashID"),          QStringLiteral("Tags"),
                                      QStringLiteral("LastModifiedDate"),    QStringLiteral("CompareID"),
                                      QStringLiteral("AreaStatus"),          QStringLiteral("OverrideEnergyReduction"),
                                      QStringLiteral("ProposedPowerDensity")};
    return excluded.contains(name, Qt::CaseInsensitive);
}

// Shown in the detail view and not hidden on the device, whichever attribute comes first.
bool IsVisibleAreaProperty(const PropertyInfo& property)
{
    // The first attribute that decides ends the loop: a hide mark gives false, a visible mark set
    // to true gives true. A visible mark set to false decides nothing and the search goes on;
    // without a deciding attribute the property is no variable.
    for (const auto& attribute : property.attributes) {
        if (dynamic_cast<const MobileHideAttribute*>(attribute.get()))
            return false;
        if (const auto* visible = dynamic_cast<const VisibleInDetailViewAttribute*>(attribute.get());
            visible && visible->visible)
            return true;
    }
    return false;
}

// The area properties that are variables; the selection depends on the class only: made once.
const std::vector<const PropertyInfo*>& SelectedAreaProperties()
{
    // One fixed list also fixes the order, which SameValues relies on: it compares the values kept
    // for an area with newly read ones position by position.
    static const std::vector<const PropertyInfo*> selected = [] {
        std::vector<const PropertyInfo*> result;
        for (const PropertyInfo* property : TIBF_Area::StaticClassInfo().AllProperties())
            if (!IsExcludedAreaProperty(property->name) && IsVisibleAreaProperty(*property))
                result.push_back(property);
        return result;
    }();
    return selected;
}

// Variables are written bare and literals in quotes, so a product of Qty and 2 reads: Qty * "2".
// Nested expressions come back here through ExpressionToString and are written without brackets.
QString OperandText(const Operand* operand)
{
    if (!operand)
        return QStringLiteral("[Invalid operand : null]");
    if (operand->_type == QStringLiteral("variable"))
        return operand->_variable;
    if (operand->_type == QStringLiteral("literal"))
        return QLatin1Char('"') + operand->_literal + QLatin1Char('"');
    if (operand->_type == QStringLiteral("expression"))
        return operand->_expression ? TExpressionEngine::ExpressionToString(operand->_expression.get())
                                    : QStringLiteral("Invalid expression: null]");
    return QStringLiteral("[Invalid operand type: %1]").arg(operand->_type);
}

qint64 RoundToInteger(double value)
{
    // Round half to even, as the platform's Round does.
    const double rounded = std::nearbyint(value);
    // Written as a negated "in range" so that NaN, for which both comparisons are false, is
    // refused as well. The test has to come before the cast, which is undefined for a double
    // outside the integer's range. 2147483647.4 rounds down and passes; 2147483647.5 rounds to
    // 2147483648 and throws.
    if (!(rounded >= double(std::numeric_limits<qint32>::min())
          && rounded <= double(std::numeric_limits<qint32>::max())))
        throw qern::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(qern::FloatToStr(value)));
    return qint64(rounded);
}

// The text is read into 64 bits and then held to the 32-bit range, so 3000000000 throws instead of
// wrapping to a negative number.
qint64 ParseInteger(const QString& text)
{
    qint64 value = 0;
    if (!qern::TryStrToInt(text, value) || value < std::numeric_limits<qint32>::min()
        || value > std::numeric_limits<qint32>::max())
        throw qern::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

// Throws instead of falling back to 0, so a text that is no number cannot end up in a property as
// a plausible value.
double ParseNumber(const QString& text)
{
    double value = 0;
    if (!qern::TryStrToFloat(text, value))
        throw qern::EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

bool ParseBoolean(const QString& text)
{
    bool value = false;
    if (!qern::TryStrToBool(text, value))
        throw qern::EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
    return value;
}

// The text form used for storing. An error result yields its message, which therefore lands in a
// text property. Booleans take the wording of qern::BoolToStr, whereas ResultToString writes fixed
// words.
QString ResultText(const TResult& r)
{
    switch (r.dataType) {
    case TResultDatatype::rdtDouble: return qern::FloatToStr(r.valueDouble);
    case TResultDatatype::rdtBoolean: return qern::BoolToStr(r.valueBoolean);
    case TResultDatatype::rdtString: return r.valueString;
    case TResultDatatype::rdtError: return r.valueError;
    }
    return QString();
}

// The four result types convert differently: 2.5 gives 2 and 3.5 gives 4, true gives 1, a text
// must be a whole number or it throws, and an error counts as 0.
qint64 ResultInteger(const TResult& r)
{
    switch (r.dataType) {
    case TResultDatatype::rdtDouble: return RoundToInteger(r.valueDouble);
    case TResultDatatype::rdtBoolean: return r.valueBoolean ? 1 : 0;
    case TResultDatatype::rdtString: return ParseInteger(r.valueString);
    case TResultDatatype::rdtError: return 0;
    }
    return 0;
}

double ResultNumber(const TResult& r)
{
    switch (r.dataType) {
    case TResultDatatype::rdtDouble: return r.valueDouble;
    case TResultDatatype::rdtBoolean: return r.valueBoolean ? 1 : 0;
    case TResultDatatype::rdtString: return ParseNumber(r.valueString);
    case TResultDatatype::rdtError: return 0;
    }
    return 0;
}

// Any number other than 0 is true, so 0.5 is too. A text has to read as a Boolean, otherwise this
// throws; an error counts as false.
bool ResultBoolean(const TResult& r)
{
    switch (r.dataType) {
    case TResultDatatype::rdtDouble: return r.valueDouble != 0;
    case TResultDatatype::rdtBoolean: return r.valueBoolean;
    case TResultDatatype::rdtString: return ParseBoolean(r.valueString);
    case TResultDatatype::rdtError: return false;
    }
    return false;
}

} // namespace

// Turns a result into the value for a property whose mapping names dataType. The name is matched
// in lower case, in its plain and its nullable spelling. StoreResult is the caller here and checks
// the null value that an unknown type name gives.
Value ConvertResultForStoring(const TResult& result, const QString& dataType)
{
    const QString type = qern::FullLower(dataType);
    if (type == QStringLiteral("string") || type == QStringLiteral("nullable<system.string>"))
        return Value(ResultText(result));
    if (type == QStringLiteral("integer") || type == QStringLiteral("nullable<system.integer>"))
        return Value(ResultInteger(result));
    if (type == QStringLiteral("double") || type == QStringLiteral("nullable<system.double>")
        || type == QStringLiteral("operatingschedule"))
        return Value(ResultNumber(result));
    if (type == QStringLiteral("boolean") || type == QStringLiteral("nullable<system.boolean>"))
        return Value(ResultBoolean(result));
    // A date is stored as a number of type double, without rounding. A text must itself be such a
    // number, since ParseNumber throws on a calendar date; a Boolean or an error gives 0.
    if (type == QStringLiteral("date")) {
        switch (result.dataType) {
        case TResultDatatype::rdtDouble: return Value(result.valueDouble);
        case TResultDatatype::rdtString: return Value(ParseNumber(result.valueString));
        case TResultDatatype::rdtBoolean:
        case TResultDatatype::rdtError: return Value(0.0);
        }
    }
    // An unknown type name ends here with a null value, which StoreResult accepts only for a
    // nullable property and otherwise refuses with an exception.
    return Value();
}

// ---- Engine

TExpressionEngine::TExpressionEngine()
{
    // In the order of the operator table.
    operators.emplace_back(QStringLiteral("and"), &TExpressionEngine::OpAnd);
    operators.emplace_back(QStringLiteral("or"), &TExpressionEngine::OpOr);
    operators.emplace_back(QStringLiteral("not"), &TExpressionEngine::OpNot);
    operators.emplace_back(QStringLiteral("=="), &TExpressionEngine::OpEquals);
    operators.emplace_back(QStringLiteral("<>"), &TExpressionEngine::OpNotEqual);
    operators.emplace_back(QStringLiteral(">"), &TExpressionEngine::OpGreater);
    operators.emplace_back(QStringLiteral("<"), &TExpressionEngine::OpLess);
    operators.emplace_back(QStringLiteral(">="), &TExpressionEngine::OpGreaterOrEqual);
    operators.emplace_back(QStringLiteral("<="), &TExpressionEngine::OpLessOrEqual);
    operators.emplace_back(QStringLiteral("+"), &TExpressionEngine::OpAdd);
    operators.emplace_back(QStringLiteral("-"), &TExpressionEngine::OpSubtract);
    operators.emplace_back(QStringLiteral("*"), &TExpressionEngine::OpMultiply);
    operators.emplace_back(QStringLiteral("/"), &TExpressionEngine::OpDivide);
    // The single "=" does not compare: it passes on the value of its first operand. Comparison is
    // "==".
    operators.emplace_back(QStringLiteral("="), &TExpressionEngine::OpAssign);
    operators.emplace_back(QStringLiteral("?"), &TExpressionEngine::OpIf);
    // Both lookups read programLookupTables, which SetupFileData fills, so they give an error
    // until that has run for a file whose program has tables.
    operators.emplace_back(QStringLiteral("tl1"), &TExpressionEngine::OpLookup1);
    operators.emplace_back(QStringLiteral("tl2"), &TExpressionEngine::OpLookup2);
}

TExpressionEngine::~TExpressionEngine() = default;

// Null when no setup call has made variables for this area. The pointer is good only until
// areasData is cleared, which the setup calls and CalculateExpressionLocalData do.
const TVariables* TExpressionEngine::AreaVariables(const QUuid& areaID) const
{
    const auto found = areasData.find(areaID);
    return found == areasData.end() ? nullptr : found->second.get();
}

const TVariables* TExpressionEngine::AreaItemVariables(const QUuid& itemID) const
{
    const auto found = areaItemsData.find(itemID);
    return found == areaItemsData.end() ? nullptr : found->second.get();
}

// ---- Prepared expressions

// A variable named in a prepared tree, looked up once per generation of the
// variables in use (resolved null: not found). A name used several times in
// one tree is looked up once.
struct TExpressionEngine::TPreparedVariable {
    QString name;
    // Mutable because evaluation sees the tree as const. 0 stands for "not looked up yet", so the
    // engine's generation has to be past 0 at the first fetch; otherwise the name would be
    // reported as not found without a search.
    mutable quint64 resolvedGeneration = 0;
    mutable const TResult* resolved = nullptr;
};

// An operand as the engine evaluates it. It holds copies of the texts it was
// made from: while a copy is held, the document's text cannot change in place
// (a change detaches it), so the same buffer means the same text.
struct TExpressionEngine::TPreparedOperand {
    enum class Kind { Missing, Variable, Literal, Nested, InvalidType };
    const Operand* source = nullptr;
    Kind kind = Kind::Missing;
    QString type;
    QString text; // the variable's name or the literal
    // Pointer to the member of Operand the text was copied from. It lets the watch record the
    // address of the document's own text instead of the copy's.
    QString Operand::*textField = nullptr; // where the text came from
    const TPreparedVariable* variable = nullptr;
    // A literal read as a number and as a Boolean.
    bool isNumber = false;
    double number = 0;
    // Stays empty for a literal that is neither true nor false, which FetchOperand reports when a
    // Boolean is wanted.
    std::optional<bool> boolean;
    std::unique_ptr<TPreparedNode> nested;
};

// Mirrors one Expression. operatorText serves the message for an invalid operator and, as a shared
// copy, also keeps alive the buffer against which the watch on the document's operator is
// compared.
struct TExpressionEngine::TPreparedNode {
    const Expression* source = nullptr;
    QString operatorText;
    TOperatorFunction function = nullptr; // none: an invalid operator
    TPreparedOperand operands[3];
};

struct TExpressionEngine::TPreparedTree {
    // One thing the document held when it was prepared: a text's buffer and
    // length, or the address of an operand or nested expression.
    struct TWatch {
        enum class Kind { Text, Operand, Expression } kind;
        const void* where; // the QString or std::unique_ptr member
        // Only compared, not followed, because the operand or expression it points to may be gone
        // by the time of the check.
        const void* expected;
        qsizetype size = 0;
    };
    std::unique_ptr<TPreparedNode> root;
    // In document order: a part's own entries follow the entry of the link
    // that holds it, so a replaced part is noticed before it is read. One
    // pass over this list checks the whole document.
    std::vector<TWatch> watches;
    std::deque<TPreparedVariable> variables; // stays in place as it grows
    // Needed while preparing: it finds the entry in variables when a name comes up again.
    QHash<QString, const TPreparedVariable*> variablesByName;
};

// Returns the prepared form of ex, making it anew when the document has changed. Trees are keyed
// by address, and a later document can be placed at the address of a deleted one, so a hit counts
// only after StillMatches. The cache owns the result: a later call may rebuild or clear it, so
// evaluate the node before preparing another expression.
const TExpressionEngine::TPreparedNode* TExpressionEngine::Prepared(const Expression* ex)
{
    if (!ex)
        return nullptr;
    auto found = m_prepared.find(ex);
    if (found != m_prepared.end() && StillMatches(*found->second, *ex))
        return found->second->root.get();
    // Trees of documents long gone are dropped now and then.
    if (found == m_prepared.end() && m_prepared.size() >= 1024) {
        // Everything goes at once when a new address comes and 1024 trees are held. Trees still in
        // use elsewhere are merely prepared again at their next use. A changed document at a known
        // address replaces its tree in place and does not come here.
        m_prepared.clear();
        found = m_prepared.end();
    }
    // The new tree is completed before it takes the old one's place, so an exception while
    // preparing does not leave a half-built tree in the cache.
    auto tree = std::make_unique<TPreparedTree>();
    tree->root = Prepare(*ex, *tree);
    const TPreparedNode* result = tree->root.get();
    if (found != m_prepared.end())
        found->second = std::move(tree);
    else
        m_prepared.emplace(ex, std::move(tree));
    return result;
}

std::unique_ptr<TExpressionEngine::TPreparedNode> TExpressionEngine::Prepare(const Expression& ex,
                                                                             TPreparedTree& tree) const
{
    auto node = std::make_unique<TPreparedNode>();
    node->source = &ex;
    node->operatorText = ex._operator;
    // The copy made above shares its buffer with the document's text, so the copy's address is
    // also the one the document must still show in StillMatches.
    tree.watches.push_back(
        {TPreparedTree::TWatch::Kind::Text, &ex._operator, node->operatorText.constData(), node->operatorText.size()});
    // The operator has to match exactly, case included: "and" is found, "AND" is not. Without a
    // match function stays null, and Evaluate reports the operator when the node is reached.
    for (const auto& [key, function] : operators)
        if (key == ex._operator) {
            node->function = function;
            break;
        }
    const std::unique_ptr<Operand>* links[] = {&ex._operand1, &ex._operand2, &ex._operand3};
    for (int i = 0; i < 3; ++i) {
        // The link goes in before PrepareOperand adds the entries inside it. For a + (b * c) the
        // list begins: operator "+", link 1, type and name of a, link 2, its type, the nested
        // link, operator "*". If operand 2 is replaced, the check stops at link 2 and does not
        // touch the freed memory behind it.
        tree.watches.push_back({TPreparedTree::TWatch::Kind::Operand, links[i], links[i]->get()});
        PrepareOperand(node->operands[i], links[i]->get(), tree);
    }
    return node;
}

void TExpressionEngine::PrepareOperand(TPreparedOperand& prepared, const Operand* operand, TPreparedTree& tree) const
{
    using Kind = TPreparedOperand::Kind;
    prepared.source = operand;
    if (!operand) {
        prepared.kind = Kind::Missing;
        return;
    }
    prepared.type = operand->_type;
    using Watch = TPreparedTree::TWatch;
    tree.watches.push_back({Watch::Kind::Text, &operand->_type, prepared.type.constData(), prepared.type.size()});
    // Call this only after text and textField are set: it records the address of the document's
    // member through textField and the shared buffer through text.
    const auto watchText = [&] {
        tree.watches.push_back(
            {Watch::Kind::Text, &(operand->*prepared.textField), prepared.text.constData(), prepared.text.size()});
    };
    if (operand->_type == QLatin1String("variable")) {
        prepared.kind = Kind::Variable;
        prepared.text = operand->_variable;
        prepared.textField = &Operand::_variable;
        watchText();
        // A reference to the slot, which is null for a new name; the assignment below therefore
        // also fills the table. In a + a both operands get the same entry and share one search.
        const TPreparedVariable*& variable = tree.variablesByName[prepared.text];
        if (!variable)
            variable = &tree.variables.emplace_back(TPreparedVariable{prepared.text});
        prepared.variable = variable;
    } else if (operand->_type == QLatin1String("literal")) {
        prepared.kind = Kind::Literal;
        prepared.text = operand->_literal;
        prepared.textField = &Operand::_literal;
        watchText();
        // Done once here instead of at each evaluation. A literal can be both a number and a text;
        // which of them it is gets decided in FetchOperand by what the operator wants.
        prepared.isNumber = qern::TryStrToFloat(prepared.text, prepared.number);
        // Only the words true and false, in any case, make a Boolean literal; "1" and "yes" do
        // not.
        const QString lower = qern::AsciiLower(prepared.text);
        if (lower == QLatin1String("true"))
            prepared.boolean = true;
        else if (lower == QLatin1String("false"))
            prepared.boolean = false;
    } else if (operand->_type == QLatin1String("expression")) {
        prepared.kind = Kind::Nested;
        tree.watches.push_back({Watch::Kind::Expression, &operand->_expression, operand->_expression.get()});
        // Without an expression nested stays null, and Evaluate answers with "Unassigned
        // expression".
        if (operand->_expression)
            prepared.nested = Prepare(*operand->_expression, tree);
    } else {
        // The type names are compared with case, so "Variable" ends here. The fault is reported
        // only when an operator fetches this operand.
        prepared.kind = Kind::InvalidType;
    }
}

// Checks the document against the recorded watches in one pass, without reading any text. The
// order of the list matters, because entries inside a part may be followed only after the link to
// that part has proved unchanged.
bool TExpressionEngine::StillMatches(const TPreparedTree& tree, const Expression& ex)
{
    if (tree.root->source != &ex)
        return false;
    using Kind = TPreparedTree::TWatch::Kind;
    for (const TPreparedTree::TWatch& watch : tree.watches) {
        switch (watch.kind) {
        case Kind::Text: {
            const auto* text = static_cast<const QString*>(watch.where);
            // Addresses are compared, not characters. A text replaced by an equal one in another
            // buffer counts as changed, which costs one more preparation but no wrong result.
            if (text->constData() != watch.expected || text->size() != watch.size)
                return false;
            break;
        }
        case Kind::Operand:
            if (static_cast<const std::unique_ptr<Operand>*>(watch.where)->get() != watch.expected)
                return false;
            break;
        case Kind::Expression:
            if (static_cast<const std::unique_ptr<Expression>*>(watch.where)->get() != watch.expected)
                return false;
            break;
        }
    }
    return true;
}

void TExpressionEngine::UseVariables(const TVariables* area, const TVariables* item)
{
    // Compared before the members are overwritten. With the same pair of dictionaries the lookups
    // made earlier stay good; with another pair the pointers in prepared variables lead into the
    // wrong dictionary and have to be dropped.
    if (area != areaData || item != areaItemData)
        SwitchVariables();
    areaData = area;
    areaItemData = item;
}

// ---- Evaluation

TResult TExpressionEngine::Evaluate(const TPreparedNode* node)
{
    if (!node)
        return TResult::Error(QStringLiteral("Unassigned expression"));
    if (!node->function)
        return TResult::Error(QStringLiteral("Invalid operator %1").arg(node->operatorText));
    // The operator's function fetches its own operands, and FetchOperand comes back to Evaluate
    // for nested ones. So the operator determines which operands are evaluated: OpIf, for
    // instance, touches only the branch it takes.
    return (this->*node->function)(*node);
}

// The wanted type steers literals only; variables and nested results come back in the type they
// have. The literal 5 is a number for Double, a text for String and an error for Boolean, while a
// numeric variable holding 5 remains a number in all three cases. Callers therefore have to test
// the type of what they get.
TResult TExpressionEngine::FetchOperand(const TPreparedOperand& operand, Wanted wanted)
{
    using Kind = TPreparedOperand::Kind;
    switch (operand.kind) {
    case Kind::Missing: return TResult::Error(QStringLiteral("Operator not assigned"));
    case Kind::Variable: {
        // File, then area, then item variables.
        const TPreparedVariable& variable = *operand.variable;
        // Searched once per generation, and a failed search is remembered as well. The first
        // dictionary that has the name wins, so a file variable hides an item variable of the same
        // name.
        if (variable.resolvedGeneration != m_variablesGeneration) {
            variable.resolved = nullptr;
            for (const TVariables* variables : {static_cast<const TVariables*>(&fileData), areaData, areaItemData}) {
                if (!variables)
                    continue;
                const auto found = variables->constFind(variable.name);
                if (found != variables->constEnd()) {
                    variable.resolved = &found.value();
                    break;
                }
            }
            variable.resolvedGeneration = m_variablesGeneration;
        }
        if (variable.resolved)
            return *variable.resolved;
        return TResult::Error(QStringLiteral("Property not found %1").arg(variable.name));
    }
    case Kind::Literal:
        switch (wanted) {
        case Wanted::Double:
            if (operand.isNumber)
                return TResult::Double(operand.number);
            // Not an error: OpEquals, OpNotEqual and OpAssign go on to try other types, and the
            // arithmetic operators refuse the text by its type.
            return TResult::String(operand.text);
        case Wanted::Boolean:
            if (operand.boolean)
                return TResult::Boolean(*operand.boolean);
            return TResult::Error(
                QStringLiteral("Could not convert %1 to required data type boolean.").arg(operand.text));
        case Wanted::String: return TResult::String(operand.text);
        }
        break;
    case Kind::Nested: return Evaluate(operand.nested.get());
    case Kind::InvalidType: break;
    }
    return TResult::Error(QStringLiteral("Invalid operand type"));
}

// Both operands are fetched before either is judged, so there is no short cut: false and an
// unknown variable is an error, not false. A number does not count as a Boolean either.
TResult TExpressionEngine::OpAnd(const TPreparedNode& node)
{
    const TResult a = FetchOperand(node.operands[0], Wanted::Boolean);
    const TResult b = FetchOperand(node.operands[1], Wanted::Boolean);
    if (!IsBoolean(a) || !IsBoolean(b))
        return DatatypeError("and");
    return TResult::Boolean(a.valueBoolean && b.valueBoolean);
}

// As in OpAnd both sides must be Booleans, so true or an unknown variable gives an error rather
// than true.
TResult TExpressionEngine::OpOr(const TPreparedNode& node)
{
    const TResult a = FetchOperand(node.operands[0], Wanted::Boolean);
    const TResult b = FetchOperand(node.operands[1], Wanted::Boolean);
    if (!IsBoolean(a) || !IsBoolean(b))
        return DatatypeError("or");
    return TResult::Boolean(a.valueBoolean || b.valueBoolean);
}

TResult TExpressionEngine::OpNot(const TPreparedNode& node)
{
    const TResult a = FetchOperand(node.operands[0], Wanted::Boolean);
    if (!IsBoolean(a))
        return DatatypeError("not");
    return TResult::Boolean(!a.valueBoolean);
}

// Tries numbers, then Booleans, then texts, fetching both operands anew each time because literals
// change with the wanted type. A text variable "Gas" against the literal "gas" fails the first two
// rounds and is equal in the third, where case is ignored. A numeric variable against a text
// variable matches in no round and is an error. Nested operands can be evaluated up to three
// times.
TResult TExpressionEngine::OpEquals(const TPreparedNode& node)
{
    TResult a = FetchOperand(node.operands[0], Wanted::Double);
    TResult b = FetchOperand(node.operands[1], Wanted::Double);
    // Exact comparison without a tolerance: a sum of 0.1 and 0.2 is not equal to 0.3.
    if (IsDouble(a) && IsDouble(b))
        return TResult::Boolean(a.valueDouble == b.valueDouble);
    a = FetchOperand(node.operands[0], Wanted::Boolean);
    b = FetchOperand(node.operands[1], Wanted::Boolean);
    if (IsBoolean(a) && IsBoolean(b))
        return TResult::Boolean(a.valueBoolean == b.valueBoolean);
    a = FetchOperand(node.operands[0], Wanted::String);
    b = FetchOperand(node.operands[1], Wanted::String);
    if (IsString(a) && IsString(b))
        return TResult::Boolean(qern::FullLower(a.valueString) == qern::FullLower(b.valueString));
    return DatatypeError("equals");
}

// Goes through the same rounds as OpEquals. Operands that share no type give an error, not true.
TResult TExpressionEngine::OpNotEqual(const TPreparedNode& node)
{
    TResult a = FetchOperand(node.operands[0], Wanted::Double);
    TResult b = FetchOperand(node.operands[1], Wanted::Double);
    if (IsDouble(a) && IsDouble(b))
        return TResult::Boolean(a.valueDouble != b.valueDouble);
    a = FetchOperand(node.operands[0], Wanted::Boolean);
    b = FetchOperand(node.operands[1], Wanted::Boolean);
    if (IsBoolean(a) && IsBoolean(b))
        return TResult::Boolean(a.valueBoolean != b.valueBoolean);
    a = FetchOperand(node.operands[0], Wanted::String);
    b = FetchOperand(node.operands[1], Wanted::String);
    if (IsString(a) && IsString(b))
        return TResult::Boolean(a.valueString != b.valueString);
    return DatatypeError("not equal");
}

// Shared by the four ordering operators, which work on numbers only. The literal 5 qualifies, but
// a text variable holding "5" does not, since FetchOperand does not convert variables. The word
// appears only in the error message.
template <typename Compare>
TResult TExpressionEngine::Comparison(const TPreparedNode& node, const char* word, Compare compare)
{
    const TResult a = FetchOperand(node.operands[0], Wanted::Double);
    const TResult b = FetchOperand(node.operands[1], Wanted::Double);
    if (!IsDouble(a) || !IsDouble(b))
        return DatatypeError(word);
    return TResult::Boolean(compare(a.valueDouble, b.valueDouble));
}

TResult TExpressionEngine::OpGreater(const TPreparedNode& node)
{
    return Comparison(node, "greater than", [](double a, double b) { return a > b; });
}

TResult TExpressionEngine::OpLess(const TPreparedNode& node)
{
    return Comparison(node, "less than", [](double a, double b) { return a < b; });
}

TResult TExpressionEngine::OpGreaterOrEqual(const TPreparedNode& node)
{
    return Comparison(node, "greater or equal", [](double a, double b) { return a >= b; });
}

TResult TExpressionEngine::OpLessOrEqual(const TPreparedNode& node)
{
    return Comparison(node, "less or equal", [](double a, double b) { return a <= b; });
}

// Shared by the four arithmetic operators; "+" does not join texts. A wrong operand type returns
// an error result, whereas arith may throw for a floating-point fault, and that exception leaves
// the whole evaluation. RunHook catches it for each expression set.
template <typename Arith>
TResult TExpressionEngine::Arithmetic(const TPreparedNode& node, const char* word, Arith arith)
{
    const TResult a = FetchOperand(node.operands[0], Wanted::Double);
    const TResult b = FetchOperand(node.operands[1], Wanted::Double);
    if (!IsDouble(a) || !IsDouble(b))
        return DatatypeError(word);
    return TResult::Double(arith(a.valueDouble, b.valueDouble));
}

TResult TExpressionEngine::OpAdd(const TPreparedNode& node)
{
    return Arithmetic(node, "add", [](double a, double b) { return CheckedArithmetic('+', a, b); });
}

TResult TExpressionEngine::OpSubtract(const TPreparedNode& node)
{
    return Arithmetic(node, "subtract", [](double a, double b) { return CheckedArithmetic('-', a, b); });
}

TResult TExpressionEngine::OpMultiply(const TPreparedNode& node)
{
    return Arithmetic(node, "multiply", [](double a, double b) { return CheckedArithmetic('*', a, b); });
}

TResult TExpressionEngine::OpDivide(const TPreparedNode& node)
{
    return Arithmetic(node, "divide", [](double a, double b) { return CheckedArithmetic('/', a, b); });
}

// The order of the attempts fixes the type of a literal: "true" becomes a Boolean, "12" a number
// and "abc" a text. Trying text first would turn every literal into a text. An operand that is an
// error fails all three attempts.
TResult TExpressionEngine::OpAssign(const TPreparedNode& node)
{
    TResult a = FetchOperand(node.operands[0], Wanted::Boolean);
    if (IsBoolean(a))
        return a;
    a = FetchOperand(node.operands[0], Wanted::Double);
    if (IsDouble(a))
        return a;
    a = FetchOperand(node.operands[0], Wanted::String);
    if (IsString(a))
        return a;
    return DatatypeError("assign");
}

TResult TExpressionEngine::OpIf(const TPreparedNode& node)
{
    const TResult condition = FetchOperand(node.operands[0], Wanted::Boolean);
    if (!IsBoolean(condition))
        return DatatypeError("?");
    // Only the chosen branch is fetched, so a division by zero in the other one does not throw.
    // Since text is wanted, a literal 10 comes back as the text "10", which an enclosing
    // arithmetic operator refuses; variables and nested results keep their type.
    return FetchOperand(node.operands[condition.valueBoolean ? 1 : 2], Wanted::String);
}

TResult TExpressionEngine::OpLookup1(const TPreparedNode& node)
{
    const TResult table = FetchOperand(node.operands[0], Wanted::String);
    const TResult key = FetchOperand(node.operands[1], Wanted::String);
    if (!programLookupTables)
        return TResult::Error(QStringLiteral("TL1: Lookup tables not loaded. SetupFileData needs to be included."));
    if (!IsString(table))
        return TResult::Error(QStringLiteral("TL1: operand1 must be a string"));
    // Table names are searched in lower case, and so are the keys below, so the loaded tables have
    // to hold both in lower case.
    const auto found = programLookupTables->constFind(qern::FullLower(table.valueString));
    if (found == programLookupTables->constEnd())
        return TResult::Error(QStringLiteral("TL1: Lookup tables not found: ") + table.valueString);
    // The key may have any type, as ResultToString makes a text of it. If the operand failed, its
    // error message becomes the key and so shows up in the "not found" message.
    const QString lookupKey = qern::FullLower(ResultToString(key));
    const auto value = found->constFind(lookupKey);
    if (value == found->constEnd())
        return TResult::Error(QStringLiteral("TL1: Lookup value not found: ") + lookupKey);
    // The value comes back as text even where it looks like a number, so arithmetic on it is
    // refused, while OpEquals can still match it against a literal in its text round.
    return TResult::String(value.value());
}

TResult TExpressionEngine::OpLookup2(const TPreparedNode& node)
{
    const TResult table = FetchOperand(node.operands[0], Wanted::String);
    const TResult primary = FetchOperand(node.operands[1], Wanted::String);
    const TResult secondary = FetchOperand(node.operands[2], Wanted::String);
    if (!programLookupTables)
        return TResult::Error(QStringLiteral("TLDual: Lookup tables not loaded. SetupFileData needs to be included."));
    if (!IsString(table))
        return TResult::Error(QStringLiteral("TLDual: operand1 must be a string"));
    const auto found = programLookupTables->constFind(qern::FullLower(table.valueString));
    if (found == programLookupTables->constEnd())
        return TResult::Error(QStringLiteral("TLDual: Lookup tables not found: ") + table.valueString);
    // The two keys are joined into one: "Gas" and "R-13" search for "gas##r-13". Tables with two
    // keys have to be loaded in this same form.
    const QString lookupKey
        = qern::FullLower(ResultToString(primary)) + QStringLiteral("##") + qern::FullLower(ResultToString(secondary));
    const auto value = found->constFind(lookupKey);
    if (value == found->constEnd())
        return TResult::Error(QStringLiteral("TLDual: Lookup value not found: ") + lookupKey);
    return TResult::String(value.value());
}

// Uses the variables as they were at the last setup call, not the objects' present values. Where
// the area or item was not part of that setup its dictionary is null, and its names give "Property
// not found".
TResult TExpressionEngine::CalculateExpression(const Expression* ex, TIBF_Area* theArea, TIBF_AreaItem* theAreaItem)
{
    UseVariables(theArea ? AreaVariables(theArea->ID()) : nullptr,
                 theAreaItem ? AreaItemVariables(theAreaItem->ID()) : nullptr);
    return Evaluate(Prepared(ex));
}

// Variables of the last object evaluated locally, together with the raw values they were built
// from. The next call compares those with the object's present values and rebuilds only after a
// change. object is used for its address alone.
struct TExpressionEngine::TLocalVariables {
    const TObject* object = nullptr;
    // Kept, so the identity compared is never a later mapping's.
    std::shared_ptr<const TAreaItemClassMapping> mapping;
    std::vector<std::optional<TResult>> values; // as read for the build, in property order
    TVariables variables;
};

namespace {

// Positive and negative zero differ bit by bit and so count as a change; that costs a rebuild
// which was not needed, not an outdated value.
bool SameResult(const std::optional<TResult>& a, const std::optional<TResult>& b)
{
    if (!a || !b)
        return !a && !b;
    // Bit for bit, so a NaN read again counts as the same.
    return a->dataType == b->dataType && std::memcmp(&a->valueDouble, &b->valueDouble, sizeof(double)) == 0
        && a->valueBoolean == b->valueBoolean && a->valueString == b->valueString && a->valueError == b->valueError;
}

// Stops at the first value that differs. The sizes are compared first because values is indexed
// along with properties; an empty or shorter list from an earlier object simply means a rebuild.
template <typename Properties, typename Read>
bool SameValues(const std::vector<std::optional<TResult>>& values, const Properties& properties, Read read)
{
    if (values.size() != properties.size())
        return false;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!SameResult(values[i], read(properties[i])))
            return false;
    return true;
}

} // namespace

// Returns true when the dictionary was built again. The caller then has to move the generation on,
// because the build clears the dictionary that prepared variables point into.
bool TExpressionEngine::RefreshLocalItemVariables(TBOBaseObject* item)
{
    const TAreaItemClassMappingAccessor accessor(item);
    const auto read = [item](const auto& property) { return ReadVariable(*property->RTTIProperty(), item); };
    TLocalVariables& local = *m_localItem;
    // An item without a valid mapping has no list to compare by, so it is rebuilt at each call.
    if (accessor.IsValidMapping() && local.object == item && local.mapping == accessor.Mapping()
        && SameValues(local.values, accessor.Mapping()->Properties(), read))
        return false;
    BuildAreaItemVariables(local.variables, item);
    local.object = item;
    // Null for an invalid mapping, which also keeps the list of values empty.
    local.mapping = accessor.IsValidMapping() ? accessor.Mapping() : nullptr;
    local.values.clear();
    if (local.mapping)
        for (const auto& property : local.mapping->Properties())
            local.values.push_back(read(property));
    return true;
}

bool TExpressionEngine::RefreshLocalAreaVariables(TIBF_Area* area)
{
    const auto read = [area](const PropertyInfo* property) { return ReadVariable(*property, area); };
    TLocalVariables& local = *m_localArea;
    // No mapping takes part here: the property list is the same for all areas, so the address and
    // the values suffice.
    if (local.object == area && SameValues(local.values, SelectedAreaProperties(), read))
        return false;
    BuildAreaVariables(local.variables, area);
    local.object = area;
    local.values.clear();
    for (const PropertyInfo* property : SelectedAreaProperties())
        local.values.push_back(read(property));
    return true;
}

TResult TExpressionEngine::CalculateExpressionLocalData(const Expression* ex, TIBF_Area* theArea,
                                                        TIBF_AreaItem* theAreaItem)
{
    // Variables from an earlier setup are dropped here, so CalculateExpression finds no area or
    // item variables afterwards until a setup runs again. The file's variables stay and are used
    // below. areaData and areaItemData may point into the cleared dictionaries, but both are set
    // anew before the evaluation.
    areasData.clear();
    areaItemsData.clear();
    if (!m_localItem) {
        m_localItem = std::make_unique<TLocalVariables>();
        m_localArea = std::make_unique<TLocalVariables>();
    }
    bool rebuilt = false;
    if (theAreaItem)
        rebuilt = RefreshLocalItemVariables(theAreaItem);
    // The refresh stands before "|| rebuilt" so that it runs even when the item was rebuilt. The
    // other way round the area would be skipped and keep outdated values.
    if (theArea)
        rebuilt = RefreshLocalAreaVariables(theArea) || rebuilt;
    // No pointer to the local variables outlives the call: the next use of
    // prepared variables, or of none, looks every variable up again.
    struct Reset {
        TExpressionEngine& engine;
        // A destructor, so this also happens when a floating-point fault leaves Evaluate as an
        // exception.
        ~Reset()
        {
            engine.areaData = nullptr;
            engine.areaItemData = nullptr;
            engine.SwitchVariables();
        }
    } reset{*this};
    areaItemData = theAreaItem ? &m_localItem->variables : nullptr;
    areaData = theArea ? &m_localArea->variables : nullptr;
    // The lookups of the last local evaluation hold while neither these
    // variables nor the file's changed, and the same objects are in use.
    const bool sameInUse = m_localItemInUse == theAreaItem && m_localAreaInUse == theArea;
    if (!rebuilt && sameInUse && m_localGeneration != 0 && m_localVersion == m_variablesVersion) {
        // The previous call ended by switching away from its generation. Going back to that number
        // makes the pointers found then count as current again, which is right only because the
        // dictionaries have not changed. Names looked up under another generation in between
        // differ from it and are searched anew.
        m_variablesGeneration = m_localGeneration;
    } else {
        SwitchVariables();
        m_localGeneration = m_variablesGeneration;
        m_localVersion = m_variablesVersion;
        m_localItemInUse = theAreaItem;
        m_localAreaInUse = theArea;
    }
    return Evaluate(Prepared(ex));
}

QString TExpressionEngine::CalculateExpressions(const Expressions& exs, TIBF_File* theFile, TIBF_Area*,
                                                TIBF_AreaItem* theAreaItem, TModifiedProperties& modifiedRTTIProperties)
{
    modifiedRTTIProperties.clear();
    // The complete import includes the basic one, so both flags are set and the next step is
    // skipped. Imports happen once per engine: later sets run by the same engine work with the
    // data read here, even if the file has changed since.
    if (exs.importCompleteFileData && !isCompleteFileDataImported && theFile) {
        SetupCompleteData(theFile);
        isCompleteFileDataImported = true;
        isFileDataImported = true;
    }
    if (exs.importBasicFileData && !isFileDataImported && theFile) {
        SetupFileData(theFile);
        isFileDataImported = true;
    }
    if (!isMinimalFileDataImported) {
        AddMinimalFileData(theFile);
        isMinimalFileDataImported = true;
    }
    // Built once per engine. Storing a result below changes the item but not these variables, so
    // later expressions still see the item's values from before the first one ran.
    if (theAreaItem && !areaItemData) {
        m_keptAreaItemData = std::make_unique<TVariables>();
        BuildAreaItemVariables(*m_keptAreaItemData, theAreaItem);
        areaItemData = m_keptAreaItemData.get();
    }

    // Needed even when nothing was imported: adding the minimal variables can move the entries of
    // fileData, and the item's dictionary may be new. Pointers found earlier must not be used
    // after that.
    ForgetResolvedVariables();

    const bool store = exs.isStoreResultInItem;
    if (store && !theAreaItem)
        LogWarning(QStringLiteral("The expressions' results are not stored: no item to store them in"));
    // One member per expression, with every value in quotes whatever its type, for example
    // {"Savings":"12.5","Ok":"true"}. A null expression adds an empty name with the message
    // "Unassigned expression".
    QStringList members;
    for (const auto& ex : exs._expressions) {
        const TResult result = Evaluate(Prepared(ex.get()));
        const QString name = ex ? ex->resultStoragePropertyName : QString();
        // Escaped, so a quote in a name or value keeps the text JSON.
        members << QStringLiteral("\"%1\":\"%2\"")
                       .arg(qern::json::EscapeJsonString(name), qern::json::EscapeJsonString(ResultToString(result)));
        // With isJSONResult the single results are not stored; the joined text goes into one
        // property at the end instead.
        if (store && theAreaItem && !exs.isJSONResult)
            StoreResult(theAreaItem, name, result, modifiedRTTIProperties);
    }
    const QString object = QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
    if (!exs.isJSONResult)
        return object;
    // This is a named member without outer braces, such as "Result":{"Savings":"12.5"}, and it is
    // stored and returned in that form.
    const QString text
        = QStringLiteral("\"%1\":").arg(qern::json::EscapeJsonString(exs.jsonResultPropertyName)) + object;
    if (store && theAreaItem)
        StoreResult(theAreaItem, exs.jsonResultPropertyName, TResult::String(text), modifiedRTTIProperties);
    return text;
}

// A missing mapping or property is only logged, so the remaining expressions of the set still run.
// A result that cannot be converted throws and ends the set; results stored before it stay in the
// item.
void TExpressionEngine::StoreResult(TIBF_AreaItem* item, const QString& propertyName, const TResult& result,
                                    TModifiedProperties& modified)
{
    const TAreaItemClassMappingAccessor accessor(item);
    if (!accessor.IsValidMapping()) {
        LogWarningFmt(QStringLiteral("Classmapping for %s is invalid"), item->GetClassIdentifier());
        return;
    }
    const TAreaItemPropertyMappingAccessor* property = accessor.GetPropertyAccessorByString(propertyName);
    if (!property) {
        LogWarningFmt(QStringLiteral("No accessor for property %s in Classmapping %s"), propertyName,
                      item->GetClassIdentifier());
        return;
    }
    const Value value = ConvertResultForStoring(result, property->DataType());
    // Checked before SetValue, so the property keeps its old value when the exception is thrown.
    if (value.IsNull() && !property->RTTIProperty()->type.nullable)
        throw qern::EConvertError(
            QStringLiteral("An empty value cannot be stored in property %1").arg(property->RTTIProperty()->name));
    property->SetValue(item, value);
    // Added only after the write went through. A property written by two expressions is listed
    // twice.
    modified.push_back(property->RTTIProperty());
}

// ---- Texts and flags

QString TExpressionEngine::ResultToString(const TResult& result)
{
    switch (result.dataType) {
    case TResultDatatype::rdtDouble: return qern::FloatToStr(result.valueDouble);
    // Fixed words, independent of qern::BoolToStr: the lookup keys and the JSON text are built
    // from this form.
    case TResultDatatype::rdtBoolean: return result.valueBoolean ? QStringLiteral("true") : QStringLiteral("false");
    case TResultDatatype::rdtString: return result.valueString;
    case TResultDatatype::rdtError: return result.valueError;
    }
    return QString();
}

QString TExpressionEngine::ExpressionToString(const Expression* ex)
{
    if (!ex)
        return QStringLiteral("true");
    return OperandText(ex->_operand1.get()) + QLatin1Char(' ') + ex->_operator + QLatin1Char(' ')
        + OperandText(ex->_operand2.get());
}

// RunHook takes one of these as a function pointer, and that is how a hook picks the expression
// sets meant for its event.
bool TExpressionEngine::IsEvaluateOnAddToArea(const Expressions& exs) { return exs.evaluateOnAddToArea; }
bool TExpressionEngine::IsEvaluateOnItemInfoButton(const Expressions& exs) { return exs.evaluateOnItemInfoButton; }
bool TExpressionEngine::IsEvaluateOnItemInfoClose(const Expressions& exs) { return exs.evaluateOnItemInfoClose; }
bool TExpressionEngine::IsEvaluateOnItemInfoPropertyChange(const Expressions& exs)
{
    return exs.evaluateOnItemInfoPropertyChange;
}
bool TExpressionEngine::IsEvaluateOnProposalCalculation(const Expressions& exs)
{
    return exs.evaluateOnProposalCalculation;
}

// ---- Hooks

QString TExpressionEngine::RunHook(const char* hookName, bool (*flag)(const Expressions&), TIBF_File* theFile,
                                   TIBF_Area* theArea, TIBF_AreaItem* theAreaItem, TModifiedProperties& modified)
{
    modified.clear();
    const QString prefix = QStringLiteral("TExpressionEngine.") + QLatin1String(hookName);
    if (!theAreaItem) {
        LogDebug(prefix + QStringLiteral(" missing data"));
        return QString();
    }
    // One engine serves all ten sets, so file data and item variables are read once and shared. It
    // is new for each hook, so nothing read for an earlier event is used again.
    TExpressionEngine engine;
    for (int n = 1; n <= 10; ++n) {
        const QString text = theAreaItem->SExpressions(n).value_or(QString());
        if (text.isEmpty() || text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
            continue;
        // The try stands inside the loop: a set that does not read or raises a fault is logged,
        // and the sets after it still run.
        try {
            Expressions document;
            qern::model::ReadStoredDocument(*theAreaItem, QStringLiteral("SExpressions") + QString::number(n), text,
                                            [&](const QString& t) { qern::dto::ReadDocument(document, t); });
            if (!flag(document))
                continue;
            // A list of its own for each set, because CalculateExpressions clears the one it is
            // given; passing modified itself would lose what earlier sets wrote.
            TModifiedProperties written;
            const QString result = engine.CalculateExpressions(document, theFile, theArea, theAreaItem, written);
            modified.insert(modified.end(), written.begin(), written.end());
            LogTraceFmt(prefix + QStringLiteral(" result: %s"), result);
        } catch (const std::exception& e) {
            LogWarningFmt(prefix + QStringLiteral(" exception %s in expression: %s"), qern::ExceptionMessage(e), text);
        }
    }
    return QString();
}

QString TExpressionEngine::HandleOnAddAreaItem(TIBF_File* theFile, TIBF_Area* theArea, TIBF_AreaItem* theAreaItem,
                                               TModifiedProperties& modifiedRTTIProperties)
{
    return RunHook("HandleOnAddAreaItem", &IsEvaluateOnAddToArea, theFile, theArea, theAreaItem,
                   modifiedRTTIProperties);
}

QString TExpressionEngine::HandleOnItemInfoClose(TIBF_File* theFile, TIBF_Area* theArea, TIBF_AreaItem* theAreaItem,
                                                 TModifiedProperties& modifiedRTTIProperties)
{
    return RunHook("HandleOnItemInfoClose", &IsEvaluateOnItemInfoClose, theFile, theArea, theAreaItem,
                   modifiedRTTIProperties);
}

QString TExpressionEngine::HandleOnItemInfoPropertyChange(TIBF_File* theFile, TIBF_Area* theArea,
                                                          TIBF_AreaItem* theAreaItem,
                                                          TModifiedProperties& modifiedRTTIProperties)
{
    return RunHook("HandleOnItemInfoPropertyChange", &IsEvaluateOnItemInfoPropertyChange, theFile, theArea, theAreaItem,
                   modifiedRTTIProperties);
}

// ---- Variables

void TExpressionEngine::AddVariable(TVariables& variables, const QString& name, const TResult& value)
{
    // One lookup: a new slot means a new name.
    const qsizetype before = variables.size();
    TResult& slot = variables[name];
    if (variables.size() != before) {
        slot = value;
        return;
    }
    // The first value stays; the user hears of each duplicate once per engine.
    const QString text = QStringLiteral("Duplicates not allowed for property %1 in %2")
                             .arg(name, identifierForDuplicatesNotAllowedException);
    // The owner's identifier is part of the key, so the same name repeated in another class is
    // shown as well. Methods that add an object's properties have to set the identifier first.
    const QPair<QString, QString> key{identifierForDuplicatesNotAllowedException, name};
    IApplicationContext* context = AppContext();
    if (!context) {
        LogWarning(text);
    } else if (!m_shownDuplicates.contains(key)) {
        m_shownDuplicates.insert(key);
        context->ShowMessage(text);
    } else {
        LogDebug(text);
    }
}

// Names are the prefix plus the mapping's property name, for example "File.ClientInfo." and "Zip".
// A null object or one without a valid mapping adds nothing. The identifier is set before the
// first AddVariable, whose message names it.
void TExpressionEngine::AddObjectVariables(TVariables& variables, const TBOBaseObject* object, const QString& prefix)
{
    if (!object)
        return;
    const TAreaItemClassMappingAccessor accessor(object);
    identifierForDuplicatesNotAllowedException = object->GetClassIdentifier();
    if (!accessor.IsValidMapping())
        return;
    for (const auto& property : accessor.Mapping()->Properties())
        if (const auto value = ReadVariable(*property->RTTIProperty(), object))
            AddVariable(variables, prefix + property->Name(), *value);
}

// Works without a file, a building or a client: both names are then added with an empty text, so
// expressions that use them do not fail with "Property not found".
void TExpressionEngine::AddMinimalFileData(TIBF_File* theFile)
{
    TIBF_BuildingInfo* building = theFile ? theFile->BuildingInfo() : nullptr;
    TIBF_ClientInfo* client = theFile ? theFile->ClientInfo() : nullptr;
    AddVariable(fileData, QStringLiteral("File.BuildingType"),
                TResult::String(building ? building->BuildingType() : QString()));
    AddVariable(fileData, QStringLiteral("File.ZIP"), TResult::String(client ? client->Zip() : QString()));
}

void TExpressionEngine::SetupFileData(TIBF_File* theFile)
{
    // Comes before the clear, since prepared variables may hold pointers into fileData.
    ForgetResolvedVariables();
    fileData.clear();
    if (!theFile)
        return;
    AddObjectVariables(fileData, theFile, QStringLiteral("File."));
    AddObjectVariables(fileData, theFile->ClientInfo(), QStringLiteral("File.ClientInfo."));
    AddObjectVariables(fileData, theFile->BuildingInfo(), QStringLiteral("File.BuildingInfo."));
    // The fuel type is part of the name, so a utility with fuel type Electric gives names
    // beginning "File.Utility.Electric.". Two utilities of the same fuel collide: the first one's
    // values stay and AddVariable reports the duplicates.
    for (TIBF_Utility* utility : theFile->Utilities())
        if (utility)
            AddObjectVariables(fileData, utility,
                               QStringLiteral("File.Utility.") + utility->FuelType() + QLatin1Char('.'));
    // Without this a file whose program has no tables would go on using those of the previous
    // file.
    programLookupTables.reset();
    if (IApplicationContext* context = AppContext(); context && theFile->Program()) {
        const TProgramsLookupTables& tables = context->programsLookupTables();
        const auto found = tables.constFind(theFile->Program()->ID());
        if (found != tables.constEnd())
            programLookupTables = found.value();
    }
    // The minimal variables stay available after a later import.
    if (isMinimalFileDataImported)
        AddMinimalFileData(theFile);
}

void TExpressionEngine::SetupCompleteData(TIBF_File* theFile)
{
    ForgetResolvedVariables();
    SetupFileData(theFile);
    // A second call starts afresh; the pointers into the old dictionaries go.
    areasData.clear();
    areaItemsData.clear();
    areaData = nullptr;
    // The kept dictionary belongs to m_keptAreaItemData, not to areaItemsData, so it survives the
    // clear above. Any other pointer would lead into a dictionary just deleted.
    if (areaItemData != m_keptAreaItemData.get())
        areaItemData = nullptr;
    if (!theFile)
        return;
    for (TIBF_Area* area : theFile->Areas()) {
        auto areaVariables = std::make_unique<TVariables>();
        BuildAreaVariables(*areaVariables, area);
        // Held through a unique_ptr, so the address that AreaVariables hands out stays the same
        // while more areas are added.
        areasData[area->ID()] = std::move(areaVariables);
        for (TIBF_AreaItem* item : area->AreaItems()) {
            auto itemVariables = std::make_unique<TVariables>();
            BuildAreaItemVariables(*itemVariables, item);
            areaItemsData[item->ID()] = std::move(itemVariables);
        }
    }
}

// Reads just one item and its area beside the file data, where SetupCompleteData reads all of
// them. Afterwards CalculateExpression knows the variables of these two only; an item without an
// area gets the file data alone.
void TExpressionEngine::SetupSpecificAreaItemData(TIBF_File* theFile, TIBF_AreaItem* theAreaItem)
{
    ForgetResolvedVariables();
    areasData.clear();
    areaItemsData.clear();
    areaData = nullptr;
    if (areaItemData != m_keptAreaItemData.get())
        areaItemData = nullptr;
    SetupFileData(theFile);
    if (!theAreaItem || !theAreaItem->Area())
        return;
    auto areaVariables = std::make_unique<TVariables>();
    BuildAreaVariables(*areaVariables, theAreaItem->Area());
    areasData[theAreaItem->Area()->ID()] = std::move(areaVariables);
    auto itemVariables = std::make_unique<TVariables>();
    BuildAreaItemVariables(*itemVariables, theAreaItem);
    areaItemsData[theAreaItem->ID()] = std::move(itemVariables);
}

// Clears the dictionary first, so pointers found in it earlier are void and the caller has to see
// to a new lookup. Area names carry the prefix "Area.", while an item's names have none, which
// keeps the two apart in expressions.
void TExpressionEngine::BuildAreaVariables(TVariables& variables, TIBF_Area* area)
{
    variables.clear();
    identifierForDuplicatesNotAllowedException = QStringLiteral("Area");
    if (!area)
        return;
    for (const PropertyInfo* property : SelectedAreaProperties())
        if (const auto value = ReadVariable(*property, area))
            AddVariable(variables, QStringLiteral("Area.") + property->name, *value);
}

// Leaves the dictionary empty for a null item or an invalid mapping; the expressions then report
// their variables as not found.
void TExpressionEngine::BuildAreaItemVariables(TVariables& variables, TBOBaseObject* item)
{
    variables.clear();
    if (!item)
        return;
    const TAreaItemClassMappingAccessor accessor(item);
    identifierForDuplicatesNotAllowedException = item->GetClassIdentifier();
    if (!accessor.IsValidMapping()) {
        LogWarning(QStringLiteral("Expression Engine: invalid class mapping for ") + item->GetClassIdentifier());
        return;
    }
    const auto& properties = accessor.Mapping()->Properties();
    variables.reserve(qsizetype(properties.size()));
    for (const auto& property : properties)
        if (const auto value = ReadVariable(*property->RTTIProperty(), item))
            AddVariable(variables, property->Name(), *value);
}
