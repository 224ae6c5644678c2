// Answering a modal window on Qt's screen by typing and clicking.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace lwtest {

// Answers the next modal window on the screen as a user would: each text is
// typed into its text boxes from the top (line edits and editable drop-down
// lists), then its OK button is clicked. Answered counts the windows answered.
inline void AnswerNextModal(std::vector<QString> Texts, int* Answered) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, Texts, Answered] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || !m->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        std::vector<QWidget*> boxes;
        for (QComboBox* c : m->findChildren<QComboBox*>())
            if (c->isVisible() && c->isEditable()) boxes.push_back(c);
        for (QLineEdit* e : m->findChildren<QLineEdit*>())
            if (e->isVisible() && !qobject_cast<QComboBox*>(e->parentWidget())) boxes.push_back(e);
        std::sort(boxes.begin(), boxes.end(),
                  [&](QWidget* a, QWidget* b) { return a->mapTo(m, QPoint()).y() < b->mapTo(m, QPoint()).y(); });
        for (std::size_t i = 0; i < Texts.size() && i < boxes.size(); ++i) {
            boxes[i]->setFocus();
            QTest::keyClick(boxes[i], Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(boxes[i], Qt::Key_Delete);
            QTest::keyClicks(boxes[i], Texts[i]);
        }
        for (QAbstractButton* b : m->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text().remove('&') == "OK") {
                ++*Answered;
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no OK button on " << m->windowTitle().toStdString();
    });
    timer->start();
}

}  // namespace lwtest
