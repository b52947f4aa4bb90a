"""The UI driver's list of commands (uidriver/protocol.h) as the harness
reads it: every kind of argument and answer is one the client can encode and
decode, so a command added to the list with a misspelt kind fails here, not
halfway through a measurement."""

import unittest

from tests.support.wine import uidriver


ARGUMENT_KINDS = {"hwnd", "id", "number", "word", "text"}
ANSWER_KINDS = {"none", "flag", "number", "word", "text", "numbers", "hwnd"}
FIELD_KINDS = {"hwnd", "number", "word", "text", "flag"}


class ProtocolTest(unittest.TestCase):
    def test_every_command_has_kinds_the_client_knows(self):
        self.assertIn("find", uidriver.COMMANDS)
        for name, command in uidriver.COMMANDS.items():
            with self.subTest(command=name):
                self.assertLessEqual(set(command.arguments), ARGUMENT_KINDS)
                if command.answer.startswith("list "):
                    self.assertLessEqual(set(command.answer[5:].split("|")), FIELD_KINDS)
                else:
                    self.assertIn(command.answer, ANSWER_KINDS)

    def test_arguments_are_checked_and_quoted_before_they_are_sent(self):
        cases = [
            ("find", ("Tessivane", "-", 5000), 'find "Tessivane" - 5000'),
            ("enabled", (12, None), "enabled 12"),
            ("hold", ('C:\\a "b"',), r'hold "C:\x5Ca \x22b\x22"'),
        ]
        for name, args, line in cases:
            with self.subTest(command=name):
                self.assertEqual(uidriver.command_line(name, args), line)
        for name, args in [("text", (12,)), ("click", (1, 2, 3)), ("key", (1, 13, "left ctrl"))]:
            with self.subTest(command=name, args=args), self.assertRaises(ValueError):
                uidriver.command_line(name, args)

    def test_list_answers_are_decoded_field_by_field(self):
        self.assertEqual(uidriver.decode_answer("windows", r"7|40|#32770|a\x7Cb|1;8|41|X||0"),
                         [(7, 40, "#32770", "a|b", True), (8, 41, "X", "", False)])
        self.assertEqual(uidriver.decode_answer("changes", ""), [])


if __name__ == "__main__":
    unittest.main()
