void demo_program() {}
