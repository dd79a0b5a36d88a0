# The module-stack check over small trees: one case per rule, each run of vh_module_stack on a tree made
# here, with the exit status and the message it must give.
#   cmake -DCHECKER=<vh_module_stack> -DWORK=<scratch folder> -P module_stack_test.cmake
cmake_minimum_required(VERSION 3.25)

set(rules [=[
stack low
stack mid side
stack top
deps low
deps mid low
deps side low
deps top mid low
testing side
folders top lower upper
]=])

# Every case starts from this tree, which keeps to the stack.
function(base_tree dir)
  file(REMOVE_RECURSE ${dir})
  file(WRITE ${dir}/stack.rules "${rules}")
  file(WRITE ${dir}/src/low/a.h "#pragma once\n#include <vector>\n")
  file(WRITE ${dir}/src/low/a.cpp "#include \"low/a.h\"\n#include \"a.h\"\n")
  file(WRITE ${dir}/src/mid/b.h "#pragma once\n#include \"low/a.h\"\n")
  file(WRITE ${dir}/src/mid/deep/c.cpp "#include \"../b.h\"\n")
  file(WRITE ${dir}/src/side/s.h "#pragma once\n#include \"low/a.h\"\n")
  file(WRITE ${dir}/src/top/t.cpp "#include \"mid/b.h\"\n#include <low/a.h>\n#include \"top/upper/u.h\"\n")
  file(WRITE ${dir}/src/top/lower/l.h "#pragma once\n#include \"mid/b.h\"\n")
  file(WRITE ${dir}/src/top/upper/u.h "#pragma once\n#include \"top/lower/l.h\"\n#include \"../lower/l.h\"\n")
  file(WRITE ${dir}/src/app/main.cpp "#include \"top/t.h\"\n")
  file(WRITE ${dir}/tests/mid/b_test.cpp "#include \"mid/b.h\"\n#include \"side/s.h\"\n#include \"fixture.h\"\n")
  file(WRITE ${dir}/tests/mid/fixture.h "#pragma once\n")
endfunction()

set(failures 0)
# name | file to add | its text | expected exit status | text the output must hold
set(cases
  "keeps to the stack|||0|"
  "upward include|src/low/up.h|#include \"mid/b.h\"|1|src/low/up.h:1: low includes \"mid/b.h\" of mid, which stands above low"
  "angled upward include|src/mid/up.cpp|  #  include <top/t.cpp>|1|mid includes \"top/t.cpp\" of top, which stands above mid"
  "relative upward include|src/low/deep/up.cpp|#include \"../../top/t.cpp\"|1|low includes \"../../top/t.cpp\" of top"
  "include beside|src/mid/side.cpp|#include \"side/s.h\"|1|of side, which stands beside mid"
  "the app|src/top/app.cpp|#include \"app/main.cpp\"|1|\"app/main.cpp\", which belongs to no module of the stack"
  "test upward include|tests/low/a_test.cpp|#include \"mid/b.h\"|1|the tests of low include \"mid/b.h\" of mid, which stands above low"
  "test uses the testing module|tests/low/a_test.cpp|#include \"side/s.h\"|0|"
  "unlisted link|src/top/more.cpp|#include \"side/s.h\"|1|top includes side, which its link list in CMakeLists.txt does not name"
  "unused link|src/top/t.cpp|#include \"mid/b.h\"|1|top links vh_low but includes nothing of it"
  "missing header is the compiler's|src/low/gone.cpp|#include \"top/none.h\"|0|"
  "folder include back up|src/top/lower/back.h|#include \"top/upper/u.h\"|1|src/top/lower/back.h:1: top/lower includes \"top/upper/u.h\" of top/upper, which stands above top/lower"
  "relative folder include back up|src/top/lower/back.cpp|#include \"../upper/u.h\"|1|top/lower includes \"../upper/u.h\" of top/upper"
  "folder includes its module's root|src/top/upper/root.cpp|#include \"top/t.cpp\"|1|of the root of top, which stands above every folder of it"
  "folder without a place|src/top/other/o.h|#include \"top/lower/l.h\"|1|the folder top/other has no place in the module's folder order"
  "folders of a module without an order|src/mid/deep/d.cpp|#include \"mid/b.h\"|0|"
)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 file)
  list(GET fields 2 text)
  list(GET fields 3 status)
  list(LENGTH fields n)
  set(expect "")
  if(n GREATER 4)
    list(GET fields 4 expect)
  endif()
  set(dir ${WORK}/case)
  base_tree(${dir})
  if(file)
    file(WRITE ${dir}/${file} "${text}\n")
  endif()
  execute_process(COMMAND ${CHECKER} ${dir} ${dir}/stack.rules RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  string(FIND "${out}" "${expect}" at)
  if(NOT rc EQUAL status)
    message(SEND_ERROR "${name}: exit status ${rc}, expected ${status}\n${out}")
    math(EXPR failures "${failures} + 1")
  elseif(at EQUAL -1)
    message(SEND_ERROR "${name}: the output does not say \"${expect}\"\n${out}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK}/case)

# The checkout itself keeps to its rules, and a copy of it with one include back up between two folders of
# the entities fails, naming the header.
if(SOURCE_DIR AND RULES)
  execute_process(COMMAND ${CHECKER} ${SOURCE_DIR} ${RULES} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(SEND_ERROR "the checkout: exit status ${rc}, expected 0\n${out}")
    math(EXPR failures "${failures} + 1")
  endif()
  set(copy ${WORK}/checkout)
  file(REMOVE_RECURSE ${copy})
  file(COPY ${SOURCE_DIR}/src DESTINATION ${copy})
  file(APPEND ${copy}/src/entities/characters/health_controller.h "#include \"entities/players/player_manager.h\"\n")
  execute_process(COMMAND ${CHECKER} ${copy} ${RULES} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(expect "entities/characters includes \"entities/players/player_manager.h\" of entities/players, which stands above entities/characters")
  string(FIND "${out}" "${expect}" at)
  if(NOT rc EQUAL 1 OR at EQUAL -1)
    message(SEND_ERROR "a copy with an include back up: exit status ${rc}, expected 1 and \"${expect}\"\n${out}")
    math(EXPR failures "${failures} + 1")
  endif()
  file(REMOVE_RECURSE ${copy})
endif()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
