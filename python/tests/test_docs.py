"""The examples in the docstrings run and print what they show."""
import doctest

import pytest

import urquel
from urquel import _threads, distributions, functions, tables, unitroot


@pytest.mark.parametrize("module", [urquel, distributions, functions, tables, unitroot, _threads],
                         ids=lambda m: m.__name__)
def test_docstring_examples(module):
    result = doctest.testmod(module, optionflags=doctest.NORMALIZE_WHITESPACE)
    assert result.attempted > 0 and result.failed == 0
