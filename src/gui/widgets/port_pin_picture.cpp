/*
 * Lays icon buttons over a connector picture and keeps the data pins in step with a byte of line
 * state. A click only calls ToggleDataBit; the icons change in ShowData, which ShowDataPins
 * reaches directly or through the event queue. The picture registers itself as the DataPinView at
 * the end of its construction and withdraws in its destructor.
 */
#include "gui/widgets/port_pin_picture.h"

#include <QThread>

#include "gui/app/resources.h"
#include "gui/widgets/icon_button.h"
#include "gui/widgets/transparent_picture.h"
#include "parport/parallel_port.h"

namespace {

struct PinPlace {
    int x;
    int y;
    const char* toolTip;
};

// In the page's dialog units, like the picture; index i is pin i + 1. Pins 1 to 13 run along the
// top from right to left, 14 to 25 along the bottom.
constexpr PinPlace kPins[PortPinPicture::kPinCount] = {
    {311, 203, "Control-bit C0"},
    {292, 203, "Data-bit D0"},
    {272, 203, "Data-bit D1"},
    {253, 203, "Data-bit D2"},
    {234, 203, "Data-bit D3"},
    {214, 203, "Data-bit D4"},
    {194, 203, "Data-bit D5"},
    {175, 203, "Data-bit D6"},
    {156, 203, "Data-bit D7"},
    {136, 203, "Status-bit S6"},
    {116, 203, "Status-bit S7"},
    {97, 203, "Status-bit S5"},
    {78, 203, "Status-bit S4"},
    {301, 220, "Control-bit C1"},
    {282, 220, "Status-bit S3"},
    {262, 220, "Control-bit C2"},
    {243, 220, "Control-bit C3"},
    {224, 220, "GND"},
    {204, 220, "GND"},
    {185, 220, "GND"},
    {165, 220, "GND"},
    {146, 220, "GND"},
    {126, 221, "GND"},
    {107, 221, "GND"},
    {87, 221, "GND"},
};

constexpr int kFirstDataPin = 2;  // D0; D7 is pin 9

bool IsDataPin(int pin) {
    return pin >= kFirstDataPin && pin < kFirstDataPin + 8;
}

// The pin's place in the picture, rounded as the page rounds both.
QPoint PinOffset(const PinPlace& place) {
    // Both points are converted to pixels before subtracting, since converting the difference
    // could round to another pixel. In dialog units pin 1 lies at 311 - 66 = 245 across and 203 -
    // 192 = 11 down.
    QPoint pin = DialogRectToPixels({place.x, place.y, 0, 0}).topLeft();
    return pin - DialogRectToPixels(PortPinPicture::kPictureRect).topLeft();
}

}  // namespace

PortPinPicture::PortPinPicture(QWidget* parent)
    : QWidget(parent),
      connector_(new TransparentPicture(this)),
      lit_(ResourcePixmap("icons/pin_lit.png")),
      unlitHighlighted_(ResourcePixmap("icons/pin_unlit_highlighted.png")),
      unlit_(ResourcePixmap("icons/pin_unlit_normal.png")) {
    connector_->SetPicture(ResourcePixmap("images/connector.png"));
    resize(connector_->size());
    for (int pin = 1; pin <= kPinCount; ++pin) {
        auto* button = new IconButton(this);
        const PinPlace& place = kPins[pin - 1];
        // Two equal icons leave a pin unchanged under the pointer; ShowData(0) below gives the
        // data pins their differing pair.
        button->SetIcons(unlit_, unlit_);
        button->move(PinOffset(place));
        button->setToolTip(place.toolTip);
        if (IsDataPin(pin)) {
            // Captured by value, because the click comes after the loop has ended; pin 5 gives bit
            // 3.
            int bit = pin - kFirstDataPin;
            button->setCursor(Qt::PointingHandCursor);
            connect(button, &IconButton::clicked, this, [bit] { ToggleDataBit(bit); });
        }
        pins_[pin - 1] = button;
    }
    ShowData(0);
    // Comes last, since another thread may call ShowDataPins from here on and the buttons have to
    // exist by then.
    SetDataPinView(this);
}

PortPinPicture::~PortPinPicture() {
    // Another picture may have registered itself in the meantime, and its registration has to
    // stay.
    if (GetDataPinView() == this)
        SetDataPinView(nullptr);
}

void PortPinPicture::ShowDataPins(std::uint8_t value) {
    // On the widget's own thread the change is made at once, so ShownData is up to date on return.
    if (QThread::currentThread() == thread()) {
        ShowData(value);
        return;
    }
    // The lambda carries its own copy of the value. With this as context, Qt drops the queued call
    // if the picture is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, value] { ShowData(value); }, Qt::QueuedConnection);
}

void PortPinPicture::ShowData(std::uint8_t value) {
    shownData_ = value;
    for (int bit = 0; bit < 8; ++bit) {
        IconButton& pin = Pin(bit + kFirstDataPin);
        // A value of 0x05 has bits 0 and 2 set and lights pins 2 and 4.
        if (value & (1u << bit))
            pin.SetIcons(lit_, lit_);
        else
            pin.SetIcons(unlitHighlighted_, unlit_);
    }
}
