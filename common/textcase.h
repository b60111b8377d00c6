#pragma once

class QLineEdit;

namespace common {

// Edit boxes whose typed text turns into upper (or lower) case as it is typed.
void forceUpperCase(QLineEdit *edit);
void forceLowerCase(QLineEdit *edit);

} // namespace common
