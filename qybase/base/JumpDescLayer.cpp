/*
 * Lays each word out once as its own label and afterwards only moves it. initWithWords measures
 * the words, places them from the left end of the centred line and records where each rests;
 * playJumpAniamtion then sends each label up and back to its recorded point, first from
 * initWithWords and later from the timer. The label array and the list of resting points are
 * filled in the same order, so one index serves both.
 */
#include "base/JumpDescLayer.h"

#include <string>

#include "base/VisibleArea.h"
#include "engine/Actions.h"
#include "engine/BitmapFontLabel.h"
#include "engine/Log.h"
#include "engine/Values.h"

JumpDescLayer::JumpDescLayer() : m_labels(nullptr) {}

JumpDescLayer::~JumpDescLayer() {
    if (m_labels) m_labels->release();
}

JumpDescLayer* JumpDescLayer::create(const char** words, int count, int interval, const char* fontFile) {
    auto* layer = new JumpDescLayer;
    return engine::finishCreate(layer, layer->initWithWords(words, count, interval, fontFile));
}

bool JumpDescLayer::initWithWords(const char** words, int count, int interval, const char* fontFile) {
    // m_homes is only ever appended to, so a second successful run would leave the old resting
    // points at the front of the list and the indexes would no longer match.
    if (m_labels) {
        engine::log("JumpDescLayer: already has its words");
        return false;
    }
    if (!engine::Layer::init()) return false;
    if (words == nullptr || count < 0 || fontFile == nullptr) {
        engine::log("JumpDescLayer: no words or no font");
        return false;
    }
    // The width of a lone space is the overlap between neighbours. With a space of 10 and labels
    // of 60 and 50, the line is 50 + 40 = 90 wide and the second label starts 50 after the first.
    engine::BitmapFontLabel* spaceLabel = engine::BitmapFontLabel::create(" ", fontFile);
    if (spaceLabel == nullptr) return false;
    const float space = spaceLabel->contentSize().width;

    engine::Array* labels = engine::Array::create();
    float total = 0;
    for (int i = 0; i < count; ++i) {
        // A null entry becomes an empty word: its label is a lone space and adds nothing to the
        // width.
        const std::string word = words[i] ? words[i] : "";
        engine::BitmapFontLabel* label = engine::BitmapFontLabel::create(word + " ", fontFile);
        if (label == nullptr) return false;
        label->setAnchorPoint(engine::Point(0, 0.5f));
        total += label->contentSize().width - space;
        labels->add(label);
    }
    // A visible width of 640 and a total of 90 give 275. A line wider than the screen gives a
    // negative start and runs over both edges equally.
    float x = (static_cast<float>(VisibleArea::getWidth()) - total) / 2;
    engine::log("JumpDesc length:%d, width:%f", count, x);

    m_labels = labels;
    m_labels->retain();
    for (int i = 0; i < m_labels->count(); ++i) {
        auto* label = static_cast<engine::BitmapFontLabel*>(m_labels->at(i));
        label->setPosition(engine::Point(x, 0));
        m_homes.push_back(label->position());
        x += label->contentSize().width - space;
        addChild(label);
    }

    playJumpAniamtion();
    if (interval > 0) {
        schedule(engine::handler(&JumpDescLayer::onWaveTimer), static_cast<float>(interval));
    } else {
        engine::log("JumpDescLayer: interval %d, the wave does not repeat", interval);
    }
    return true;
}

void JumpDescLayer::onWaveTimer(float /*dt*/) { playJumpAniamtion(); }

void JumpDescLayer::playJumpAniamtion() {
    // Counts the delay steps of 0.1 seconds. The words "Hi", " big" and "world" start at 0, 0.1
    // and 0.1 seconds, because " big" begins with a space and does not advance the count.
    int a = 0;
    for (int i = 0; i < labelCount(); ++i) {
        engine::BitmapFontLabel* word = label(i);
        const engine::Point home = m_homes[static_cast<size_t>(i)];
        const float height = word->contentSize().height;
        // Two jumps running on one label would both set its position. A label stopped in mid-air
        // still lands correctly, since both new jumps name home as their target.
        word->stopActionByTag(kWaveActionTag);
        engine::Action* wave = engine::Sequence::create(engine::Delay::create(a * 0.1f),
                                                        engine::JumpTo::create(0.5f, home, height * 0.7f, 1),
                                                        engine::JumpTo::create(0.2f, home, height * 0.2f, 1));
        wave->setTag(kWaveActionTag);
        word->runAction(wave);
        if (word->string().empty() || word->string()[0] != ' ') ++a;
    }
}

int JumpDescLayer::labelCount() const { return m_labels ? m_labels->count() : 0; }

engine::BitmapFontLabel* JumpDescLayer::label(int index) const {
    return m_labels ? dynamic_cast<engine::BitmapFontLabel*>(m_labels->at(index)) : nullptr;
}

engine::Point JumpDescLayer::homeOf(int index) const {
    return index >= 0 && index < static_cast<int>(m_homes.size()) ? m_homes[static_cast<size_t>(index)]
                                                                   : engine::Point::zero;
}
