#pragma once

// The tax percentage the proposals screen offers on entering: the program's
// material tax expression evaluated on the file, else its plain material tax.

class TIBF_File;
class TIBF_Program;

// The expression's result when it yields a number; otherwise (no expression,
// unreadable text, an error or a fault while evaluating, a result that is no
// number) the program's TaxMaterial, 0 when it has none or there is no program.
double DefaultMaterialTax(TIBF_File* file, const TIBF_Program* program);
