#pragma once

// The program's own row drawables: a strip of coloured tags, an action button
// of stacked icon-font glyphs with an optional caption, and a row background
// with selectable colours and borders. Each has an object appearance that
// holds what all rows share (the appearance data) and builds the drawable of
// each row; what differs per row comes from the screens as an instance-data
// object given to the row under the drawable's name, which the drawable takes
// over.

#include "components/listview/appearances/ObjectAppearances.h"

#include <QImage>
#include <QObject>
#include <optional>

class TQXTextLayout;

enum class TQXTagObjectBackgroundAppearance { Rectangle, RoundedRectangle, Circle };
enum class TQXActionButtonShape { Round, Rect };
enum class TQXActionButtonTextPosition { right, center, bottom };
enum class TStrokeDash { Solid, Dash, Dot, DashDot, DashDotDot, Custom };
enum TSide { sideTop = 1, sideLeft = 2, sideBottom = 4, sideRight = 8 };
using TSides = int;

// ---- Row appearances that may own these object appearances.

// Implemented by the program's row appearances: which of these objects they may own.
class IQXProgramRowAppearance {
public:
    virtual ~IQXProgramRowAppearance() = default;
    // Tags belong to the multi-detail and home-list rows only.
    virtual bool AcceptsTags() const = 0;
};

// ---- Tags

class TQXTagAppearanceData {
public:
    QFont Font; // of captions without a font of their own
    TTextTrimming Trimming = TTextTrimming::None;
    TTextAlign TextVertAlign = TTextAlign::Center;
    TTextAlign TextAlign = TTextAlign::Center;
    bool WordWrap = false;
    TQXTagObjectBackgroundAppearance BackgroundAppearance = TQXTagObjectBackgroundAppearance::Rectangle;
    float Gap = 0;
    float EdgeRadius = 0; // corner radius of a chip and the caption's inner margin
    TAlphaColor BackgroundLineColor = 0;
    TAlphaColor BackgroundLineColorSelected = 0;
};

class TQXTagInstanceDataBase {
public:
    virtual ~TQXTagInstanceDataBase() = default;
    TAlphaColor BackgroundColor = 0;
    TTextAlign align = TTextAlign::Leading; // Leading from the left, Trailing from the right, Center not drawn
};

class TQXTagInstanceDataTag : public TQXTagInstanceDataBase {
public:
    QString Text;
    TAlphaColor TextColor = 0;
    std::optional<QFont> FontOverride;
};

class TQXTagInstanceDataImage : public TQXTagInstanceDataBase {
public:
    QImage Bitmap;
};

// The tags of one row, given under the tag object's name; owns its tags.
class TQXTagInstanceDataList : public QObject {
public:
    std::vector<std::unique_ptr<TQXTagInstanceDataBase>> Items;
};

// Where a tag goes: its caption's left edge and its chip before growing.
struct TQXTagPlacement {
    bool Drawn = false;
    double TextX = 0;
    double ChipLeft = 0;
    double ChipRight = 0;
};
// What a tag needs of the strip: its caption's width, or a picture's width.
struct TQXTagExtent {
    double Width = 0;
    bool Picture = false;
};
// Places tags along a strip: Leading tags from left + 6 rightwards, then
// Trailing tags from right leftwards, each measured with the room left to it;
// Center tags and tags without room (1 or less) are not drawn.
std::vector<TQXTagPlacement> PlaceTags(double left, double right, const std::vector<TTextAlign>& aligns,
                                       const std::function<TQXTagExtent(std::size_t index, double room)>& measure,
                                       double gap, double radius);

class TQXListItemTag : public TQXListItemObject {
public:
    using TQXListItemObject::TQXListItemObject;
    ~TQXListItemTag() override;

    TQXTagAppearanceData* AppearanceData() const { return m_appearanceData; }
    void SetAppearanceData(TQXTagAppearanceData* data) { m_appearanceData = data; }
    TQXTagInstanceDataList* InstanceData() const { return m_instanceData.get(); }

    // A tag list is taken over (the one held already changes nothing); none
    // empties the strip; anything else is left alone.
    void TakeDataObject(std::unique_ptr<QObject>& value) override;
    void CalculateLocalRect(const QRectF& destRect, double sceneScale, TQXListItemDrawStates drawStates) override;
    int GetRenderPassCount() const override { return 1; }
    void Render(QPainter& canvas, int drawItemIndex, TQXListItemDrawStates drawStates, int subPassNo) override;

private:
    std::unique_ptr<TQXTextLayout> m_textLayout;
    std::unique_ptr<TQXTagInstanceDataList> m_instanceData;
    TQXTagAppearanceData* m_appearanceData = nullptr;
};

// ---- Action buttons

// A figure as a row button draws it, never cut (a cut figure reads as
// another number): at its size on one line while it fits, else smaller, and
// a figure of digits (an "x" after them for an area's count) that would be
// drawn smaller is grouped by thousands with narrow spaces, which no locale
// reads as a decimal point, on two or three lines, whichever is drawn
// largest; words before such a figure ("more than 9,007,199,254,740,991")
// take a line above its groups. Any other text is only made smaller.
inline constexpr QChar kFigureGroupSeparator{0x202F};
struct TQXFittedFigure {
    QString text; // lines parted by '\n'
    int pixelSize = 0;
};
TQXFittedFigure FitFigure(const QFont& font, const QString& figure, double size, const QSizeF& room);

class TQXActionButtonAppearanceData {
public:
    TAlphaColor TextColor = 0;
    TQXActionButtonShape Shape = TQXActionButtonShape::Round;
    bool ShowText = false;
    TQXActionButtonTextPosition TextPosition = TQXActionButtonTextPosition::right;
    TAlphaColor BackgroundColor = 0;
    bool ShowBackground = false;
    QFont Font;
    TTextTrimming Trimming = TTextTrimming::None;
    TTextAlign TextVertAlign = TTextAlign::Center;
    TTextAlign TextAlign = TTextAlign::Center;
    bool WordWrap = false;
    bool showBorder = false;
    TAlphaColor borderColor = 0;
    TStrokeDash borderStrokeDash = TStrokeDash::Solid;
    float BackGroundGlyphSize = 0;
    float ForeGroundGlyphSize = 0;
    QMarginsF GlyphMargins; // added to the button rectangle's edges
    float CTextHeightBottom = 16;
    float CTextWidthRight = 100;
    bool useStandardFontForForegroundGlyph = false;
};

class TQXActionButtonInstanceData : public QObject {
public:
    bool Visible = false; // a button is drawn and pressed only when its data says so
    QString Text;
    QString BackgroundGlyph;
    QString ForegroundGlyph;
    TAlphaColor BackgroundGlyphColor = 0;
    TAlphaColor ForegroundGlyphColor = 0;
    float OverrideForegroundGlyphSize = 0;
    bool IsOverrideTextColor = false;
    TAlphaColor TextColor = 0;
};

class TQXListItemActionButton : public TQXListItemSimpleControl {
public:
    using TQXListItemSimpleControl::TQXListItemSimpleControl;
    ~TQXListItemActionButton() override;

    TQXActionButtonAppearanceData* AppearanceData() const { return m_appearanceData; }
    void SetAppearanceData(TQXActionButtonAppearanceData* data) { m_appearanceData = data; }
    TQXActionButtonInstanceData* InstanceData() const { return m_instanceData.get(); }

    void TakeDataObject(std::unique_ptr<QObject>& value) override;
    // A button its data hides cannot be pressed.
    bool CanPress() const override;
    void CalculateLocalRect(const QRectF& destRect, double sceneScale, TQXListItemDrawStates drawStates) override;
    int GetRenderPassCount() const override { return 1; }
    void Render(QPainter& canvas, int drawItemIndex, TQXListItemDrawStates drawStates, int subPassNo) override;

    // Where the glyphs and the caption go.
    QRectF GlyphRect() const;
    QRectF CaptionRect() const;
    // The text last drawn: the caption when the button shows one (nullptr
    // before the first paint).
    const TQXTextLayout* TextLayout() const { return m_textLayout.get(); }
    // The foreground text last drawn in the standard font (a count in the
    // disc), nullptr when there was none.
    const TQXTextLayout* FigureLayout() const { return m_figureLayout.get(); }

private:
    std::unique_ptr<TQXTextLayout> m_textLayout;
    std::unique_ptr<TQXTextLayout> m_figureLayout;
    std::unique_ptr<TQXActionButtonInstanceData> m_instanceData;
    TQXActionButtonAppearanceData* m_appearanceData = nullptr;
};

// ---- Backgrounds

class TQXBackgroundAppearanceData { };

class TQXBackgroundInstanceData : public QObject {
public:
    TAlphaColor Color = 0;
    TAlphaColor SelectedColor = 0;
    TAlphaColor borderColor = 0;
    TAlphaColor borderSelectedColor = 0;
    TSides borderSides = 0;
};

class TQXListItemBackground : public TQXListItemObject {
public:
    using TQXListItemObject::TQXListItemObject;
    ~TQXListItemBackground() override;

    TQXBackgroundAppearanceData* AppearanceData() const { return m_appearanceData; }
    void SetAppearanceData(TQXBackgroundAppearanceData* data) { m_appearanceData = data; }
    TQXBackgroundInstanceData* InstanceData() const { return m_instanceData.get(); }

    void TakeDataObject(std::unique_ptr<QObject>& value) override;
    void CalculateLocalRect(const QRectF& destRect, double sceneScale, TQXListItemDrawStates drawStates) override;
    int GetRenderPassCount() const override { return 1; }
    void Render(QPainter& canvas, int drawItemIndex, TQXListItemDrawStates drawStates, int subPassNo) override;

    // The fill and border colours for a selection progress (0: not selected).
    std::pair<TAlphaColor, TAlphaColor> Colors(double selectionAlpha) const;

private:
    std::unique_ptr<TQXBackgroundInstanceData> m_instanceData;
    TQXBackgroundAppearanceData* m_appearanceData = nullptr;
};

// ---- Their object appearances

// What the program's drawables share: their text settings stay on the
// appearance (copied between appearances), a row object takes only the
// placement, all row objects of one appearance share its appearance data,
// and a reset applies the placement again to the row's object of that name.
template <typename TObject, typename TData>
class TQXProgramObjectAppearance : public TQXCustomTextObjectAppearance {
public:
    TData* AppearanceData() const { return m_data.get(); }

    void ApplyTo(TQXListItemObject& object) const override { TQXCommonObjectAppearance::ApplyTo(object); }
    void ResetObject(TQXListViewItem& item) override
    {
        if (auto* object = RowObject<TObject>(item))
            ApplyTo(*object);
    }

protected:
    const std::unique_ptr<TData> m_data = std::make_unique<TData>();
};

class TQXTagObjectAppearance : public TQXProgramObjectAppearance<TQXListItemTag, TQXTagAppearanceData> {
public:
    TQXTagObjectAppearance();
    void CreateObject(TQXListViewItem& item) override;

protected:
    std::unique_ptr<TQXObjectAppearance> CreateDefaultValues() const override;
};

class TQXActionButtonObjectAppearance
    : public TQXProgramObjectAppearance<TQXListItemActionButton, TQXActionButtonAppearanceData> {
public:
    TQXActionButtonObjectAppearance();
    // Raised with the pressed button as sender.
    TQXNotifyEvent OnClick;

    void CreateObject(TQXListViewItem& item) override;

protected:
    std::unique_ptr<TQXObjectAppearance> CreateDefaultValues() const override;
};

class TQXBackgroundObjectAppearance
    : public TQXProgramObjectAppearance<TQXListItemBackground, TQXBackgroundAppearanceData> {
public:
    void CreateObject(TQXListViewItem& item) override;

protected:
    std::unique_ptr<TQXObjectAppearance> CreateDefaultValues() const override;
};
