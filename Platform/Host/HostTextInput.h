// A text input view of the host's window-system stand-in: a single-line field or a multi-line
// text view, with the input traits the system keyboard reads when the view takes the input.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Host/HostView.h"

class HostTextInput : public HostView
{
public:
    // Answers the Return key of a single-line field.
    class Delegate
    {
    public:
        virtual bool TextFieldShouldReturn(HostTextInput& field) = 0;

    protected:
        ~Delegate() = default;
    };

    explicit HostTextInput(bool multiline) : m_Multiline(multiline) {}

    bool IsMultiline() const { return m_Multiline; }

    Delegate* delegate = nullptr;
    std::string text;
    std::string placeholder;
    float fontSize = 0.0f;
    int32_t borderStyle = 0;
    int32_t clearButtonMode = 0;
    int32_t keyboardType = 0;
    int32_t autocorrectionType = 0;
    bool secureTextEntry = false;
    int32_t keyboardAppearance = 0;
    int32_t returnKeyType = 0;

private:
    bool m_Multiline;
};
