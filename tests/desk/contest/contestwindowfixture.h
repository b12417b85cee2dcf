#pragma once

// The contest window under test: fake services, scripted boxes and a
// program folder of its own.

#include "desk/contest/contestprompts.h"
#include "desk/contest/contestwindow.h"
#include "tests/support/fakes.h"

#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tamsel::test {

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct ScriptedContestPrompts final : contest::ContestPrompts {
    void showMessage(QWidget*, const QString& text) override { messages << text; }
    bool askYesNo(QWidget*, const QString& text, const QString& title, bool enterMeansYes) override
    {
        questions << title + u'|' + text;
        enterAnswers << enterMeansYes;
        return yes;
    }
    std::optional<QString> askText(QWidget*, const QString& prompt) override
    {
        prompts << prompt;
        if (answers.empty())
            return std::nullopt;
        // Taken by swapping: gcc sees a copied optional as maybe uninitialised.
        std::optional<QString> a;
        a.swap(answers.front());
        answers.pop_front();
        return a;
    }
    QStringList messages, questions, prompts;
    QList<bool> enterAnswers; // what Enter would have answered, question by question
    std::deque<std::optional<QString>> answers;
    bool yes = true;
};

class ContestWindowTest : public ::testing::Test {
protected:
    FakeServices services;
    ScriptedContestPrompts prompts;
    QTemporaryDir dir;
    std::unique_ptr<contest::ContestWindow> form;

    void SetUp() override { open(QSize(1366, 768)); }

    void open(QSize screen)
    {
        services.music.setAddress(QStringLiteral("Data/1.mp3"));
        form = std::make_unique<contest::ContestWindow>(dir.path());
        form->setPrompts(&prompts);
        form->setScreenSize(screen);
        form->load();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // A key as the user types it: handed to the window by the window system,
    // so that Qt itself picks the receiver and the shortcuts see it first.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(form->windowHandle(), Qt::Key(key), modifiers);
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList printedTexts() const
    {
        QStringList texts;
        for (const auto& item : form->surface().items())
            if (item.kind == contest::SurfaceItem::Kind::Text)
                texts << item.text;
        return texts;
    }
};

} // namespace tamsel::test
